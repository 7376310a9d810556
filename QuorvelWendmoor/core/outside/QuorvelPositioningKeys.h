#pragma once

// Dictionary keys of the maker's positioning framework: venue-location centres and
// typed geo points of the outside platform hold latitude and longitude as numbers
// under these keys.
inline constexpr char kQVLLatitude[] = "latitude";
inline constexpr char kQVLLongitude[] = "longitude";
