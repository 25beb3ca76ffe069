// An application over the fake platform, whose loop runs on a thread of its own, so that work a
// service hands to the main thread completes while the test waits for it.
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "app/application.h"
#include "app/application_parts.h"
#include "app/startup.h"
#include "platform/fake/fake_platform.h"

namespace tallyhop::test {

class FakeApplicationTest : public ::testing::Test {
protected:
    FakeApplicationTest() {
        auto platform = std::make_unique<platform::fake::FakePlatform>();
        m_platform = platform.get();
        m_app = std::make_unique<app::Application>(std::make_unique<app::Application::Parts>(
            app::build_config_context(
                [] { return config::build_shell_config(config::EmbeddedFiles{}); }),
            std::move(platform), bridge::InvokeKey::from_text("key")));
        std::promise<void> started;
        m_platform->post_to_main([&started] { started.set_value(); });
        m_loop = std::thread([this] { m_platform->run({}); });
        started.get_future().wait();
    }
    ~FakeApplicationTest() override {
        m_platform->post_to_main([p = m_platform] { p->exit(0); });
        m_loop.join();
    }

    platform::fake::FakePlatform* m_platform = nullptr;
    std::unique_ptr<app::Application> m_app;

private:
    std::thread m_loop;
};

}  // namespace tallyhop::test
