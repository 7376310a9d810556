#include "QuorvelMapEngine/API/QuorvelMapEngineCamera.h"

#include <memory>

#include "Platform/rt/ClassRegistry.h"

namespace {

// The camera class as clients find it by name. Cameras themselves are made with
// QuorvelMapEngineCamera::create(), which needs no engine code.
class QuorvelMapEngineCameraClass final : public rt::Class {
  public:
    std::string className() const override { return QuorvelMapEngineCamera::kRuntimeName; }
};

const rt::ClassRegistrar cameraRegistrar{QuorvelMapEngineCamera::kRuntimeName,
                                         std::make_shared<QuorvelMapEngineCameraClass>()};

}  // namespace
