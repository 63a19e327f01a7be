/*
 * Gives window tests a real SdlBackend of a chosen size, made afresh for each test and drawn in
 * software. A derived class passes the size, and a content folder if it needs one, to the
 * constructor.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"

namespace test {

// A window on SDL's dummy video driver: real event handling and drawing, no display needed.
class DummyWindowTest : public ::testing::Test {
  protected:
    DummyWindowTest(int _width, int _height, std::string _contentRoot = {})
        : width_(_width), height_(_height), contentRoot_(std::move(_contentRoot)) {}
    void SetUp() override {
        // Must come before the backend is made, since SDL picks its video driver when video
        // starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::Log::SetConsole(false);
        engine::sdl::SdlOptions o;
        o.windowWidth = width_;
        o.windowHeight = height_;
        o.softwareRenderer = true;
        if (!contentRoot_.empty()) o.contentRoot = contentRoot_;
        backend = std::make_unique<engine::sdl::SdlBackend>(o);
        // Skipping returns from this function alone: a derived SetUp that calls it carries on,
        // though the test body does not run.
        if (!backend->Ok()) GTEST_SKIP() << "no dummy video driver";
    }
    void TearDown() override {
        backend.reset();
        engine::Log::SetConsole(true);
    }
    std::unique_ptr<engine::sdl::SdlBackend> backend;

  private:
    int width_, height_;
    std::string contentRoot_;
};

} // namespace test
