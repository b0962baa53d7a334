/*
 * Checks that CallsWaiting::any() stays true while at least one Scope on it is alive, through
 * nesting, and that a forked child leaves the parent's live scope out of its count yet counts a
 * scope it opens itself.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "calls_waiting.h"
#include "unit.h"

TEST(calls_waiting_counts_calls_until_they_end) {
    CallsWaiting calls;
    CHECK(!calls.any());
    {
        const CallsWaiting::Scope first(calls);
        {
            const CallsWaiting::Scope second(calls);
            CHECK(calls.any());
        }
        CHECK(calls.any());
    }
    CHECK(!calls.any());
}

TEST(a_forked_child_counts_none_of_its_parents_calls_and_its_own) {
    CallsWaiting calls;
    const CallsWaiting::Scope parents(calls);
    const pid_t child = fork();
    if (child == 0) {
        // Exit status: 1 when the parent's call counts, 2 when the child's own does not.
        int status = calls.any() ? 1 : 0;
        {
            const CallsWaiting::Scope own(calls);
            if (!calls.any()) {
                status = 2;
            }
        }
        // Exit 3 marks a count left up after the child's own scope ended, and the parent wants 0,
        // so all three checks must hold.
        _exit(calls.any() ? 3 : status);
    }
    int status = -1;
    CHECK(waitpid(child, &status, 0) == child);
    CHECK(WIFEXITED(status));
    CHECK_EQ(WEXITSTATUS(status), 0);
    CHECK(calls.any());
}
