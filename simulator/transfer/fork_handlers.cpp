// The simulator's fork() handlers. A child made by fork() has only the thread that forked: a lock
// that another thread held at that moment would stay held in the child for ever, and the state
// it guards could be half changed. So the forking thread takes every lock that an SDK call of
// the child may need, in the order in which SDK calls nest them, and the parent and the child
// let them go; the child also forgets the transfers it inherits (Transfers).
//
// They are registered while libksvlib.so is loaded, before a program that links it registers its
// own, whose handlers therefore run first at a fork: a lock that the program holds around SDK
// calls is taken before the SDK's, in the order of its calls. The codec, in libmerclib.so, is
// left out: the child makes a worker pool and camera images of its own (codec/process_instance.h).
#include <pthread.h>

#include "control_state/control.h"
#include "decoding/gpu_emulation.h"
#include "decoding/white_balance.h"
#include "transfer.h"

namespace ksvsim {

namespace {

void beforeFork() {
    Transfers::beforeFork();  // the transfers' lock, then the rig's
    // The rig sets the GPU's presence under the rig's lock; a GPU decode reads the gains under
    // the GPU's; calls record themselves and read forced outputs under any of these.
    GpuEmulation::instance().lockForFork();
    lockWhiteBalanceForFork();
    Control::instance().lockForFork();
}

void afterForkInParent() {
    Control::instance().unlockAfterFork();
    unlockWhiteBalanceAfterFork();
    GpuEmulation::instance().unlockAfterFork();
    Transfers::afterForkInParent();
}

void afterForkInChild() {
    Control::instance().unlockAfterFork();
    unlockWhiteBalanceAfterFork();
    GpuEmulation::instance().unlockAfterFork();
    Transfers::afterForkInChild();
}

[[maybe_unused]] const int forkHandlersRegistered =
    pthread_atfork(&beforeFork, &afterForkInParent, &afterForkInChild);

}  // namespace

}  // namespace ksvsim
