// Termination signals: taken at the next safe point, and left alone when ignored at start.
#include "platform/platform.h"
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

void on_signal(const char *msg)
{
    fprintf(stderr, "handler: %s\n", msg);
    exit(3);
}

// In a child of the death test: start with sig ignored or not, install, raise, reach a
// safe point. Exit 7 means the program went on.
[[noreturn]] void raise_then_poll(int sig, bool ignored_at_start)
{
    if (ignored_at_start)
        signal(sig, SIG_IGN);
    plat_on_signal(on_signal);
    raise(sig);
    plat_poll_signals();
    exit(7);
}

struct SignalCase {
    int sig;
    const char *says;
};
const SignalCase cases[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"},
                            {SIGQUIT, "SIGQUIT"}};

TEST(CrtSignals, EndThroughTheHandlerAtTheNextSafePoint)
{
    for (const SignalCase &c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_EXIT(raise_then_poll(c.sig, false), testing::ExitedWithCode(3),
                    std::string("handler: terminated by ") + c.says);
    }
}

TEST(CrtSignals, IgnoredAtStartStayIgnored)
{
    for (const SignalCase &c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_EXIT(raise_then_poll(c.sig, true), testing::ExitedWithCode(7), "");
    }
}

} // namespace
