#pragma once

// The one include a host needs: the public view with its delegate, constants and
// categories, the level-plan models it is given, the marker kinds a host builds, the
// appearance settings and the outside platform's model types the view speaks in.
#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerBeaconWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerPinWithTextWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerSimple.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapsMapMarkerDataSource.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoorDelegate.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorResourceBundle.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesFileModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesUrlModel.h"
#include "QuorvelWendmoor/core/QuorvelWendmoorVersion.h"
