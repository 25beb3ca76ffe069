// Workers that wait for the main thread must not wait forever once the event loop has ended.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

#include "app/application.h"
#include "app/startup.h"
#include "base/task_runner.h"
#include "platform/fake/fake_platform.h"

namespace tallyhop::app {
namespace {

// The fake event loop, counting the tasks handed to it.
class CountingPlatform : public platform::fake::FakePlatform {
public:
    void post_to_main(std::function<void()> task) override {
        FakePlatform::post_to_main(std::move(task));
        std::lock_guard lock(m_count_mutex);
        ++m_posted;
        m_posted_changed.notify_all();
    }
    int posted() {
        std::lock_guard lock(m_count_mutex);
        return m_posted;
    }
    void wait_for_posted(int count) {
        std::unique_lock lock(m_count_mutex);
        m_posted_changed.wait(lock, [&] { return m_posted >= count; });
    }

private:
    std::mutex m_count_mutex;
    std::condition_variable m_posted_changed;
    int m_posted = 0;
};

bool is_loop_ended(const Result<int>& answer) {
    return !answer && answer.error().message == services::loop_ended_message;
}

TEST(RunOnMain, FailsFastOnceTheLoopHasEnded) {
    CountingPlatform* platform = nullptr;
    std::atomic<int> ran{0};
    std::promise<Result<int>> waiting;
    ShellOptions options;
    options.customize = [&](ShellBuilder& builder) {
        builder.install_setup_step([&](Application& app) -> Result<void> {
            // The loop stops after this step, before it reaches the worker's task.
            app.platform().exit(0);
            const int before = platform->posted();
            app.tasks().post([&app, &ran, &waiting] {
                waiting.set_value(app.run_on_main([&ran] { return ++ran; }));
            });
            platform->wait_for_posted(before + 1);
            return {};
        });
    };
    auto app = start_shell(
        [&] {
            auto made = std::make_unique<CountingPlatform>();
            platform = made.get();
            return made;
        },
        options);
    ASSERT_TRUE(app);
    EXPECT_EQ(run_application(**app), 0);

    // The worker that was waiting when the loop stopped gets the error, its task never runs...
    EXPECT_TRUE(is_loop_ended(waiting.get_future().get()));
    // ...and a later call from another thread fails at once.
    auto later = std::async(std::launch::async,
                            [&] { return (*app)->run_on_main([&ran] { return ++ran; }); });
    EXPECT_TRUE(is_loop_ended(later.get()));
    EXPECT_EQ(ran, 0);
    // On the main thread the task still runs where it is.
    EXPECT_EQ(*(*app)->run_on_main([&ran] { return ++ran; }), 1);
}

}  // namespace
}  // namespace tallyhop::app
