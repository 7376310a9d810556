#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/scn/Node.h"
#include "QuorvelMapEngine/API/QuorvelMapOverlay.h"
#include "QuorvelMapEngine/Utils/Coordinate.h"

class CameraProjection;
class QuorvelMapEngineSceneView;

// Base of every map element: a scene node that knows the camera projection it places
// itself with, the engine view it is attached to (weakly), the client's object, its
// drawing order, tappability and visibility.
//
// Setting `map` to an engine view attaches the element: the view gets its camera
// projection if it has none yet (centred on this element, which may also choose the
// first zoom), the element takes the projection and places itself, and hangs itself
// under the scene's root node. Setting anything else (null included) detaches it.
// Setting another engine view moves it: it leaves the old view as a detach does (its
// client's object stays) and is set up afresh with the new view's projection.
// While attached, the engine's per-frame scene walk calls update().
class GeoNode : public scn::Node, public virtual QuorvelMapOverlay {
  public:
    static std::shared_ptr<GeoNode> create() { return std::make_shared<GeoNode>(); }
    GeoNode();

    // QuorvelMapOverlay.
    std::shared_ptr<QuorvelMapEngine> map() const override { return map_.lock(); }
    void setMap(const std::shared_ptr<QuorvelMapEngine>& map) override;
    std::any userInfo() const override { return userInfo_; }
    void setUserInfo(std::any userInfo) override { userInfo_ = std::move(userInfo); }
    bool userInfoSatisfies(const std::function<bool(const std::any&)>& test) const override {
        return test(userInfo_);
    }
    std::int64_t zIndex() const override { return zIndex_; }
    void setZIndex(std::int64_t zIndex) override { zIndex_ = zIndex; }
    bool visible() const override { return visible_; }
    // Also hides or shows the node.
    void setVisible(bool visible) override;
    double opacity() const override { return scn::Node::opacity(); }
    void setOpacity(double opacity) override { scn::Node::setOpacity(opacity); }
    bool tappable() const override { return tappable_; }
    void setTappable(bool tappable) override { tappable_ = tappable; }

    // Held while attached; setting it directly does no set-up.
    const std::shared_ptr<CameraProjection>& cameraProjection() const { return cameraProjection_; }
    void setCameraProjection(std::shared_ptr<CameraProjection> projection) {
        cameraProjection_ = std::move(projection);
    }

    // Gives the view a camera projection centred on this element when it has none, and
    // lets this element choose the first zoom when the view has none chosen yet.
    void setupInitialCameraProjection(QuorvelMapEngineSceneView& view);

    // The steps the element classes override.
    // Detach clean-up: drops the picture of the first material, the projection and the
    // client's object, and takes the node out of the scene.
    virtual void clearEverything();
    // Where a new camera projection is centred when this element comes first.
    virtual Coordinate initialTargetCoordinateForProjection() const;
    // The first zoom of a view that was given none: public zoom 18.5.
    virtual void setupInitialCameraZoom(QuorvelMapEngineSceneView& view);
    // Hangs the node under the root node of the view's scene.
    virtual void addToMap(QuorvelMapEngineSceneView& view);
    // Takes the projection and places the element.
    virtual void setup(const std::shared_ptr<CameraProjection>& projection);
    // The per-frame step with internal zoom, internal rotation and viewing angle
    // (radians): the rendering order follows zIndex.
    virtual void update(float zoom, float rotation, float viewingAngle);

    // Metres per zoom-22 map point at the element's reference latitude when first
    // asked, then kept: an element keeps its size in metres while it moves.
    double metersPerMappointMax() const;
    void setMetersPerMappointMax(double value) { metersPerMappointMax_ = value; }
    // The latitude (degrees) metersPerMappointMax() is measured at; 0 unless the element
    // says otherwise.
    virtual double referenceLatitude() const { return 0.0; }

    // zIndex - 100, saturated at the smallest value instead of wrapping.
    static std::int64_t renderingOrderForZIndex(std::int64_t zIndex);

    static constexpr float kDefaultInitialZoom = 18.5f;

  protected:
    // The first of the element properties' storage (user info, z index, tappable, visible),
    // which derived nodes' own properties follow.
    const std::byte* firstPropertyByte() const {
        return reinterpret_cast<const std::byte*>(&userInfo_);
    }

  private:
    std::shared_ptr<CameraProjection> cameraProjection_;
    std::weak_ptr<QuorvelMapEngine> map_;
    std::any userInfo_;
    std::int64_t zIndex_ = 0;
    bool tappable_ = true;
    bool visible_ = true;
    mutable std::optional<double> metersPerMappointMax_;
};

using GeoNodePtr = std::shared_ptr<GeoNode>;
