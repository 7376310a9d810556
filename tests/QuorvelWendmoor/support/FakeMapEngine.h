/*
 * Stands in for the engine's published factory, elements, projection and geo helpers. Tests
 * register EngineFactory and GeoUtils under their runtime names. The adapter then gets an Engine
 * from createMap, which the factory keeps as lastEngine. Every engine the factory makes writes its
 * setting calls into the factory's single CallLog. Marker and Circle collect their animated calls
 * in their own calls vectors instead. An Engine has no camera or projection until
 * initialiseWithTarget or setCamera with a non-null camera runs.
 */
#pragma once

// Small fakes of the engine's published interface, registered under the engine's factory
// name by the tests. Header-only, so the test executable without engine uses them too.
// They record the calls the adapters make, and behave like the engine where the adapters
// rely on it (element defaults, user data dropped on detach, presented positions only
// while attached).

#include <any>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/rt/Class.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineGeoUtils.h"

namespace fake {

// An ordered, thread-safe list of calls, shared by one engine and its elements.
class CallLog {
  public:
    // Every method takes the mutex, so calls can be added on one thread and read on another. calls
    // returns a copy, which later additions do not change.
    void add(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

// Shared base of the fake elements. It keeps map, user info, z-index, visibility, opacity and the
// tappable flag behind the protocol's accessors. The z-index and tappable values each subclass
// passes are only starting values that setters can overwrite.
template <class Protocol>
class Element : public Protocol {
  public:
    Element(std::int64_t zIndex, bool tappable) : zIndex_(zIndex), tappable_(tappable) {}

    // map_ is weak, so an element does not keep its engine alive, and map answers null once the
    // engine is gone even without a detach.
    std::shared_ptr<QuorvelMapEngine> map() const override { return map_.lock(); }
    // attachChanges counts every call, repeats of the same map and detaches included, so it tells
    // how often an adapter called setMap, not how often the attachment changed.
    void setMap(const std::shared_ptr<QuorvelMapEngine>& map) override {
        map_ = map;
        if (!map) {
            userInfo_.reset();  // as the engine: detaching drops the client's object
        }
        ++attachChanges;
    }
    std::any userInfo() const override { return userInfo_; }
    void setUserInfo(std::any userInfo) override { userInfo_ = std::move(userInfo); }
    std::int64_t zIndex() const override { return zIndex_; }
    void setZIndex(std::int64_t zIndex) override { zIndex_ = zIndex; }
    bool visible() const override { return visible_; }
    void setVisible(bool visible) override { visible_ = visible; }
    double opacity() const override { return opacity_; }
    void setOpacity(double opacity) override { opacity_ = opacity; }
    bool tappable() const override { return tappable_; }
    void setTappable(bool tappable) override { tappable_ = tappable; }

    // Follows the weak pointer, so it turns false on detach and also when the engine's last owner
    // releases it; presentedCoordinate depends on it.
    bool attached() const { return map_.lock() != nullptr; }
    int attachChanges = 0;

  private:
    std::weak_ptr<QuorvelMapEngine> map_;
    std::any userInfo_;
    std::int64_t zIndex_;
    bool visible_ = true;
    double opacity_ = 1.0;
    bool tappable_;
};

class Marker final : public Element<QuorvelMapMarker> {
  public:
    // Starting z-indices: marker 29, polyline 28, circle 27, polygon 26, level plan and tile layer
    // 25. Only markers and circles start tappable.
    Marker() : Element(29, true) {}

    // While detached this answers the invalid coordinate even after setCoordinate, so a placed but
    // detached marker can be told from one on the map.
    cl::LocationCoordinate2D presentedCoordinate() const override {
        return attached() ? coordinate_ : cl::kLocationCoordinate2DInvalid;
    }
    cl::LocationCoordinate2D coordinate() const override { return coordinate_; }
    void setCoordinate(cl::LocationCoordinate2D coordinate) override {
        coordinate_ = coordinate;
        // The plain setter records only its name. The animated one records its flags as
        // std::to_string prints them: animated true over 0.25 gives "setCoordinate animated 1
        // duration 0.250000".
        calls.push_back("setCoordinate");
    }
    void setCoordinate(cl::LocationCoordinate2D coordinate, bool animated,
                       double duration) override {
        coordinate_ = coordinate;
        calls.push_back("setCoordinate animated " + std::to_string(animated) + " duration " +
                        std::to_string(duration));
    }
    gfx::ImagePtr markerIcon() const override { return icon_; }
    void setMarkerIcon(gfx::ImagePtr icon) override { icon_ = std::move(icon); }
    cg::Point groundAnchor() const override { return anchor_; }
    void setGroundAnchor(cg::Point anchor) override { anchor_ = anchor; }
    bool isFlat() const override { return flat_; }
    void setIsFlat(bool flat) override { flat_ = flat; }
    bool isDraggable() const override { return draggable_; }
    void setIsDraggable(bool draggable) override { draggable_ = draggable; }
    double markerRotation() const override { return rotation_; }
    void setMarkerRotation(double rotation) override { rotation_ = rotation; }
    void setRotation(double rotation, bool animated, double duration) override {
        rotation_ = rotation;
        calls.push_back("setRotation animated " + std::to_string(animated) + " duration " +
                        std::to_string(duration));
    }
    // The duration is neither stored nor recorded.
    void setMarkerAnimationDuration(double) override {}

    std::vector<std::string> calls;

  private:
    // Starts invalid, so a marker never given a coordinate presents invalid even when attached.
    cl::LocationCoordinate2D coordinate_ = cl::kLocationCoordinate2DInvalid;
    gfx::ImagePtr icon_;
    cg::Point anchor_{0.5, 1.0};
    bool flat_ = false;
    bool draggable_ = false;
    double rotation_ = 0;
};

class Circle final : public Element<QuorvelMapCircle> {
  public:
    explicit Circle(cl::LocationCoordinate2D coordinate = {0, 0}, double radius = 1.0)
        : Element(27, true), coordinate_(coordinate), radius_(radius) {}

    cl::LocationCoordinate2D presentedCoordinate() const override {
        return attached() ? coordinate_ : cl::kLocationCoordinate2DInvalid;
    }
    cl::LocationCoordinate2D coordinate() const override { return coordinate_; }
    void setCoordinate(cl::LocationCoordinate2D coordinate) override { coordinate_ = coordinate; }
    double radius() const override { return radius_; }
    void setRadius(double radius) override { radius_ = radius; }
    std::optional<cg::Color> color() const override { return color_; }
    void setColor(std::optional<cg::Color> color) override { color_ = color; }
    void updateCircleWithCoordinate(cl::LocationCoordinate2D coordinate, double radius,
                                    bool animated, double duration) override {
        // Coordinate and radius change at once whatever the flag, and only the flags are recorded,
        // such as "update animated 0 duration 0.000000".
        coordinate_ = coordinate;
        radius_ = radius;
        calls.push_back("update animated " + std::to_string(animated) + " duration " +
                        std::to_string(duration));
    }

    std::vector<std::string> calls;

  private:
    cl::LocationCoordinate2D coordinate_;
    double radius_;
    std::optional<cg::Color> color_;
};

class Polygon final : public Element<QuorvelMapPolygon> {
  public:
    Polygon() : Element(26, false) {}

    std::optional<cg::Color> color() const override { return color_; }
    void setColor(std::optional<cg::Color> color) override { color_ = color; }
    std::vector<cl::LocationPtr> polygonCorners() const override { return corners_; }
    void setPolygonCorners(std::vector<cl::LocationPtr> corners) override {
        corners_ = std::move(corners);
    }

  private:
    std::optional<cg::Color> color_;
    std::vector<cl::LocationPtr> corners_;
};

class Polyline final : public Element<QuorvelMapPolyline> {
  public:
    Polyline() : Element(28, false) {}

    cg::Color color() const override { return color_; }
    void setColor(cg::Color color) override { color_ = color; }
    float width() const override { return width_; }
    void setWidth(float width) override { width_ = width; }
    std::vector<cl::LocationPtr> polylineVertices() const override { return vertices_; }
    void setPolylineVertices(std::vector<cl::LocationPtr> vertices) override {
        vertices_ = std::move(vertices);
    }

  private:
    cg::Color color_ = cg::Color::black();
    float width_ = 1.0f;
    std::vector<cl::LocationPtr> vertices_;
};

class LevelPlan final : public Element<QuorvelLevelPlanNode> {
  public:
    LevelPlan() : Element(25, false) {}

    cl::LocationCoordinate2D southWest() const override { return southWest_; }
    void setSouthWest(cl::LocationCoordinate2D southWest) override { southWest_ = southWest; }
    cl::LocationCoordinate2D northEast() const override { return northEast_; }
    void setNorthEast(cl::LocationCoordinate2D northEast) override { northEast_ = northEast; }
    gfx::ImagePtr levelPlanImage() const override { return image_; }
    void setLevelPlanImage(gfx::ImagePtr image) override { image_ = std::move(image); }
    double levelPlanRotation() const override { return rotation_; }
    void setLevelPlanRotation(double rotation) override { rotation_ = rotation; }

  private:
    cl::LocationCoordinate2D southWest_ = cl::kLocationCoordinate2DInvalid;
    cl::LocationCoordinate2D northEast_ = cl::kLocationCoordinate2DInvalid;
    gfx::ImagePtr image_;
    double rotation_ = 0;
};

class TileLayer final : public Element<QuorvelMapTileLayer> {
  public:
    // One recorded provideTileForX call.
    struct Delivery {
        std::int64_t x, y, zoom;
        gfx::ImagePtr image;
    };

    TileLayer() : Element(25, false) {}

    bool synchronousLayer() const override { return synchronous_; }
    void setSynchronousLayer(bool synchronous) override { synchronous_ = synchronous; }
    bool imageUrlLayer() const override { return imageUrlLayer_; }
    void setImageUrlLayer(bool imageUrlLayer) override { imageUrlLayer_ = imageUrlLayer; }
    ImageUrlConstructor imageUrlConstructor() const override { return constructor_; }
    void setImageUrlConstructor(ImageUrlConstructor constructor) override {
        constructor_ = std::move(constructor);
    }
    void provideTileForX(std::int64_t x, std::int64_t y, std::int64_t zoom,
                         gfx::ImagePtr image) override {
        // Guarded by the mutex so tiles can be provided on one thread while deliveries copies the
        // list on another.
        std::lock_guard lock(mutex_);
        deliveries_.push_back({x, y, zoom, std::move(image)});
    }

    std::vector<Delivery> deliveries() const {
        std::lock_guard lock(mutex_);
        return deliveries_;
    }

  private:
    bool synchronous_ = false;
    bool imageUrlLayer_ = false;
    ImageUrlConstructor constructor_;
    mutable std::mutex mutex_;
    std::vector<Delivery> deliveries_;
};

class Projection final : public QuorvelMapProjection {
  public:
    // The visible corners are fixed at latitude ±2 and longitude ±2 whatever the camera: top is
    // latitude +2, left is longitude -2.
    cl::LocationCoordinate2D topLeftCoordinate() const override { return {2, -2}; }
    cl::LocationCoordinate2D bottomLeftCoordinate() const override { return {-2, -2}; }
    cl::LocationCoordinate2D topRightCoordinate() const override { return {2, 2}; }
    cl::LocationCoordinate2D bottomRightCoordinate() const override { return {-2, 2}; }
    cg::Point screenCoordinateFor(cl::LocationCoordinate2D c) const override {
        // Ten screen points per degree, with y growing southward. (latitude 1, longitude 2) maps
        // to (20, -10), and worldCoordinateFor turns (20, -10) back into (1, 2), so the two are
        // exact inverses.
        return {c.longitude * 10, -c.latitude * 10};
    }
    cl::LocationCoordinate2D worldCoordinateFor(cg::Point p) const override {
        return {-p.y / 10, p.x / 10};
    }
};

class Engine final : public QuorvelMapEngine {
  public:
    explicit Engine(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

    // Answers no view at all.
    std::shared_ptr<ui::View> view() override { return nullptr; }
    std::optional<cg::Color> backgroundColor() const override { return background_; }
    void setBackgroundColor(const std::optional<cg::Color>& color) override {
        background_ = color;
        log_->add("setBackgroundColor");
    }
    std::shared_ptr<QuorvelMapEngineDelegate> delegate() const override { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<QuorvelMapEngineDelegate>& delegate) override {
        delegate_ = delegate;
    }
    std::shared_ptr<QuorvelMapProjection> projection() const override { return projection_; }
    // Each call builds a fresh camera from the stored fields, so a camera the test already holds
    // does not change when the engine's camera does. Null until a camera was set.
    QuorvelMapEngineCameraPtr camera() const override {
        if (!camera_) {
            return nullptr;
        }
        return QuorvelMapEngineCamera::create(camera_->target(), camera_->rotation(),
                                              camera_->viewingAngle(), camera_->zoom());
    }
    // All four gestures start enabled, and each setter logs its new value, such as
    // "setEnableTiltGesture NO".
    bool enableRotationGesture() const override { return rotation_; }
    void setEnableRotationGesture(bool enable) override {
        rotation_ = enable;
        log_->add(std::string("setEnableRotationGesture ") + (enable ? "YES" : "NO"));
    }
    bool enableTiltGesture() const override { return tilt_; }
    void setEnableTiltGesture(bool enable) override {
        tilt_ = enable;
        log_->add(std::string("setEnableTiltGesture ") + (enable ? "YES" : "NO"));
    }
    bool enableZoomGesture() const override { return zoom_; }
    void setEnableZoomGesture(bool enable) override {
        zoom_ = enable;
        log_->add(std::string("setEnableZoomGesture ") + (enable ? "YES" : "NO"));
    }
    bool enableScrollGesture() const override { return scroll_; }
    void setEnableScrollGesture(bool enable) override {
        scroll_ = enable;
        log_->add(std::string("setEnableScrollGesture ") + (enable ? "YES" : "NO"));
    }
    float maxZoom() const override { return maxZoom_; }
    // Logged with six decimals: setMaxZoom(20) logs "setMaxZoom 20.000000". The supported range
    // stays 15 to 23 whatever limits are set.
    void setMaxZoom(float zoom) override {
        maxZoom_ = zoom;
        log_->add("setMaxZoom " + std::to_string(zoom));
    }
    float maxSupportedZoom() const override { return 23.0f; }
    float minZoom() const override { return minZoom_; }
    void setMinZoom(float zoom) override {
        minZoom_ = zoom;
        log_->add("setMinZoom " + std::to_string(zoom));
    }
    float minSupportedZoom() const override { return 15.0f; }
    cl::LocationCoordinate2D cameraTargetBoundsNorthEast() const override { return northEast_; }
    // Bounds setters do not log, and both corners start invalid.
    void setCameraTargetBoundsNorthEast(cl::LocationCoordinate2D corner) override {
        northEast_ = corner;
    }
    cl::LocationCoordinate2D cameraTargetBoundsSouthWest() const override { return southWest_; }
    void setCameraTargetBoundsSouthWest(cl::LocationCoordinate2D corner) override {
        southWest_ = corner;
    }
    void initialiseWithTarget(cl::LocationCoordinate2D target, float zoom) override {
        // Acts only while no camera exists, so a second call, or one after setCamera, changes
        // nothing. The first call starts at rotation and viewing angle 0.
        if (!camera_) {
            camera_ = QuorvelMapEngineCamera::create(target, 0, 0, zoom);
            projection_ = std::make_shared<Projection>();
        }
    }
    void setCamera(const QuorvelMapEngineCameraPtr& camera, bool animated) override {
        // Every call is logged, with "none" for a null camera.
        log_->add(std::string("setCamera ") + (camera ? "camera" : "none") + " animated " +
                  (animated ? "YES" : "NO"));
        // lastCameraSet keeps exactly what was passed, null included. A null camera leaves the
        // current camera and projection as they were.
        lastCameraSet = camera;
        if (camera) {
            camera_ = QuorvelMapEngineCamera::create(camera->target(), camera->rotation(),
                                                     camera->viewingAngle(), camera->zoom());
            projection_ = std::make_shared<Projection>();
        }
    }
    // Accepted silently: no log entry and no camera change, so camera() does not reflect it.
    void setCameraWithRotation(double, double, float, bool) override {}

    QuorvelMapEngineCameraPtr lastCameraSet;

  private:
    std::shared_ptr<CallLog> log_;
    std::optional<cg::Color> background_;
    // Held weakly, so the test or adapter must keep the delegate alive for it to be reached.
    std::weak_ptr<QuorvelMapEngineDelegate> delegate_;
    std::shared_ptr<QuorvelMapProjection> projection_;
    QuorvelMapEngineCameraPtr camera_;
    bool rotation_ = true, tilt_ = true, zoom_ = true, scroll_ = true;
    float maxZoom_ = 23.0f, minZoom_ = 15.0f;
    cl::LocationCoordinate2D northEast_ = cl::kLocationCoordinate2DInvalid;
    cl::LocationCoordinate2D southWest_ = cl::kLocationCoordinate2DInvalid;
};

class EngineFactory final : public rt::Class, public QuorvelMapEngineFactory {
  public:
    std::string className() const override { return kRuntimeName; }

    std::shared_ptr<QuorvelMapEngine> createMap() const override {
        auto engine = std::make_shared<Engine>(log);
        // Only the latest engine is kept; an earlier one lives on only through its other owners.
        lastEngine = engine;
        return engine;
    }
    std::shared_ptr<QuorvelLevelPlanNode> createLevelPlanNodeWith(
        gfx::ImagePtr image, cl::LocationCoordinate2D southWest,
        cl::LocationCoordinate2D northEast) const override {
        auto plan = std::make_shared<LevelPlan>();
        plan->setLevelPlanImage(std::move(image));
        plan->setSouthWest(southWest);
        plan->setNorthEast(northEast);
        return plan;
    }
    std::shared_ptr<QuorvelMapTileLayer> createMapTilesNode() const override {
        // Counts tile layers made for all engines of this factory, since the factory methods are
        // const and the counter is mutable.
        ++tileLayersCreated;
        return std::make_shared<TileLayer>();
    }
    std::shared_ptr<QuorvelMapMarker> createMapMarkerWith(
        gfx::ImagePtr image, cl::LocationCoordinate2D coordinate) const override {
        auto marker = std::make_shared<Marker>();
        marker->setMarkerIcon(std::move(image));
        marker->setCoordinate(coordinate);
        // Clears the entry the construction-time setCoordinate left, so a new marker's calls start
        // empty.
        marker->calls.clear();
        return marker;
    }
    std::shared_ptr<QuorvelMapCircle> createMapCircleWithCoordinate(
        cl::LocationCoordinate2D coordinate, double radius) const override {
        return std::make_shared<Circle>(coordinate, radius);
    }
    std::shared_ptr<QuorvelMapPolygon> createMapPolygonWithCorners(
        std::vector<cl::LocationPtr> corners) const override {
        auto polygon = std::make_shared<Polygon>();
        polygon->setPolygonCorners(std::move(corners));
        return polygon;
    }
    std::shared_ptr<QuorvelMapPolyline> createMapPolylineWithVertices(
        std::vector<cl::LocationPtr> vertices) const override {
        auto polyline = std::make_shared<Polyline>();
        polyline->setPolylineVertices(std::move(vertices));
        return polyline;
    }

    // One log for every engine this factory creates; clearing it clears the history of all of
    // them.
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    mutable std::shared_ptr<Engine> lastEngine;
    mutable int tileLayersCreated = 0;
};

// Map points per metre grow with zoom: 2^zoom / 1000 at every latitude.
class GeoUtils final : public rt::Class, public QuorvelMapEngineGeoUtils {
  public:
    std::string className() const override { return kRuntimeName; }
    // Bearings, distances and map conversions are all 0, and getCoordinate returns its start point
    // unmoved, whatever distance and bearing it is given.
    double getBearing(cl::LocationCoordinate2D, cl::LocationCoordinate2D) const override {
        return 0;
    }
    cl::LocationCoordinate2D getCoordinate(cl::LocationCoordinate2D from, double,
                                           double) const override {
        return from;
    }
    double getDistanceBetween(cl::LocationCoordinate2D, cl::LocationCoordinate2D) const override {
        return 0;
    }
    double convertLatToMapY(double, float) const override { return 0; }
    double convertMapYToLat(double, float) const override { return 0; }
    double convertLongToMapX(double, float) const override { return 0; }
    double convertMapXToLong(double, float) const override { return 0; }
    // Latitude is ignored. At zoom 10 there are 2^10 / 1000 = 1.024 map points per metre, so one
    // map point is 1 / 1.024 ≈ 0.977 metres.
    double metersPerMapPoint(double latitude, float zoom) const override {
        return 1.0 / mapPointsPerMeter(latitude, zoom);
    }
    double mapPointsPerMeter(double, float zoom) const override {
        return std::pow(2.0, zoom) / 1000.0;
    }
};

}  // namespace fake
