/*
 * Checks sdkCall, which records each call with its argument text, refuses calls that need the
 * started SDK before the start, applies faults set with KSVSIM_FailCall and turns exceptions from
 * the body into result codes; also the callArgs formatting, KSVSIM_LastCall's copy into a buffer
 * and forced outputs.
 */
#include <cstring>

#include "control_state/call_args.h"
#include "ksvsim_control.h"
#include "sdk_call/sdk_call.h"
#include "unit.h"

using namespace ksvsim;

namespace {

// How often a fakeCall body ran, telling refused or failed calls from those that ran.
int bodyRuns = 0;

KSVRESULT fakeCall(Availability availability) {
    return sdkCall("KSV_SetResolution",
                   callArgs("handle", static_cast<void *>(nullptr), "width", 640), availability,
                   [] {
                       ++bodyRuns;
                       return KSV_SUCCEEDED;
                   });
}

}  // namespace

TEST(call_args_are_name_value_pairs) {
    // No arguments give an empty text; each pair becomes name=value, parted by single blanks.
    CHECK_EQ(callArgs(), "");
    CHECK_EQ(callArgs("targetFlags", 2u, "adapterIP", 0u, "targetIP", 3232238090u, "direct", 1),
             "targetFlags=2 adapterIP=0 targetIP=3232238090 direct=1");
    // Enumerators print as their integer values, doubles in their short form.
    CHECK_EQ(callArgs("mode", KSV_SYNC_EXTERNAL, "times", X0_5, "gain", 1.5, "n", -3),
             "mode=1 times=257 gain=1.5 n=-3");
    // A pointer prints as its address in decimal.
    CHECK_EQ(callArgs("handle", reinterpret_cast<void *>(uintptr_t{4096})), "handle=4096");
}

TEST(calls_before_the_start_are_refused_and_recorded) {
    KSVSIM_Reset();
    bodyRuns = 0;
    CHECK(!sdkInitialized());
    CHECK_EQ(fakeCall(Availability::afterStart), KSV_ERROR_UNINITIALIZE);
    CHECK_EQ(bodyRuns, 0);
    CHECK_EQ(fakeCall(Availability::always), KSV_SUCCEEDED);
    CHECK_EQ(bodyRuns, 1);
    // The refused call is counted too.
    CHECK_EQ(KSVSIM_CallCount("KSV_SetResolution"), 2u);
    // No component library is in this process, so the start itself is refused.
    CHECK_EQ(startSdk(), KSV_ERROR_MODULE_LOAD);
    CHECK(!sdkInitialized());
}

TEST(injected_faults_skip_then_fail_without_running_the_body) {
    KSVSIM_Reset();
    bodyRuns = 0;
    // With these arguments the first call passes, the next two fail with 27 without running the
    // body, and later calls run again, as the checks below trace.
    KSVSIM_FailCall("KSV_SetResolution", 27, 1, 2);
    CHECK_EQ(fakeCall(Availability::always), KSV_SUCCEEDED);
    CHECK_EQ(static_cast<int>(fakeCall(Availability::always)), 27);
    CHECK_EQ(static_cast<int>(fakeCall(Availability::always)), 27);
    CHECK_EQ(fakeCall(Availability::always), KSV_SUCCEEDED);
    CHECK_EQ(bodyRuns, 2);
    // A fault wins over the refusal before the start.
    KSVSIM_FailCall("KSV_SetResolution", -1, 0, -1);
    for (int i = 0; i < 3; ++i) {
        CHECK_EQ(static_cast<int>(fakeCall(Availability::afterStart)), -1);
    }
    KSVSIM_FailCall("KSV_SetResolution", 5, 0, 0);  // removes the fault
    CHECK_EQ(fakeCall(Availability::always), KSV_SUCCEEDED);
}

TEST(body_exceptions_become_result_codes) {
    // A std::bad_alloc from the body comes back as the buffer allocation error.
    CHECK_EQ(sdkCall("KSV_SetResolution", "", Availability::always,
                     []() -> KSVRESULT { throw std::bad_alloc(); }),
             KSV_ERROR_ALLOCATE_BUFFUER);
}

TEST(last_call_text_is_truncated_to_the_buffer_and_reports_its_length) {
    KSVSIM_Reset();
    char buf[8];
    // -1 while the function has no recorded call.
    CHECK_EQ(KSVSIM_LastCall("KSV_SetResolution", buf, sizeof buf), -1);
    fakeCall(Availability::always);
    const std::string full = "handle=0 width=640";
    // A null buffer of size 0 still gets the full length, 18, as the answer.
    CHECK_EQ(KSVSIM_LastCall("KSV_SetResolution", nullptr, 0), static_cast<int>(full.size()));
    std::memset(buf, 'x', sizeof buf);
    CHECK_EQ(KSVSIM_LastCall("KSV_SetResolution", buf, sizeof buf), static_cast<int>(full.size()));
    // An 8-byte buffer takes 7 characters and the terminator.
    CHECK_EQ(std::string(buf), "handle=");
    CHECK_EQ(KSVSIM_LastCall("KSV_SetResolution", buf, 1), static_cast<int>(full.size()));
    // A 1-byte buffer holds only the terminator.
    CHECK_EQ(std::string(buf), "");
    KSVSIM_Reset();
    CHECK_EQ(KSVSIM_LastCall("KSV_SetResolution", nullptr, 0), -1);
    CHECK_EQ(KSVSIM_CallCount("KSV_SetResolution"), 0u);
}

TEST(forced_outputs_replace_a_successful_call_s_output_until_cleared) {
    KSVSIM_Reset();
    uint32_t state = 1;
    // With no forced value the output keeps what it had.
    applyForcedOutput("KSV_IsXferring", "state", &state);
    CHECK_EQ(state, 1u);
    KSVSIM_SetOutput("KSV_IsXferring", "state", 2);
    KSVSIM_SetOutput("KSV_DetectDevice", "count", 20);
    applyForcedOutput("KSV_IsXferring", "state", &state);
    CHECK_EQ(state, 2u);
    int32_t error = 0;
    // Forced values are kept per output name, so error is left untouched.
    applyForcedOutput("KSV_IsXferring", "error", &error);
    CHECK_EQ(error, 0);
    KSVSIM_ClearOutputs();
    state = 0;
    applyForcedOutput("KSV_IsXferring", "state", &state);
    CHECK_EQ(state, 0u);
    KSVSIM_SetOutput("KSV_IsXferring", "state", 3);
    // Reset drops forced outputs as ClearOutputs does.
    KSVSIM_Reset();
    applyForcedOutput("KSV_IsXferring", "state", &state);
    CHECK_EQ(state, 0u);
}
