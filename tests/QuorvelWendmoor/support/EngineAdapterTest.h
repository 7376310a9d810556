#pragma once

#include <gtest/gtest.h>

#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/support/FakeCoreView.h"
#include "QuorvelWendmoor/support/FakeMapEngine.h"
#include "QuorvelWendmoor/support/ScopedClassOverride.h"

// A test with the fake engine published under the engine's names, one engine map adapter
// over it and a fake core view as its event delegate.
class EngineAdapterTest : public testing::Test {
  protected:
    EngineAdapterTest() {
        mapWrapper = QVLMapEngineMapWrapper::create();
        engine = factory->lastEngine;
        mapWrapper->setEventDelegate(coreView);
        factory->log->clear();
    }

    std::shared_ptr<fake::EngineFactory> factory = std::make_shared<fake::EngineFactory>();
    ScopedClassOverride factoryOverride{QuorvelMapEngineFactory::kRuntimeName, factory};
    ScopedClassOverride geoUtilsOverride{QuorvelMapEngineGeoUtils::kRuntimeName,
                                         std::make_shared<fake::GeoUtils>()};
    std::shared_ptr<fake::CoreView> coreView = std::make_shared<fake::CoreView>();
    std::shared_ptr<QVLMapEngineMapWrapper> mapWrapper;
    std::shared_ptr<fake::Engine> engine;
};
