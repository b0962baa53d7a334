// The rig of the process: built on first use from the text that KSVSIM_RIG names, or the default
// rig, replaced by KSVSIM_LoadRig and restored by KSVSIM_Reset.
//
// Locking: one mutex guards the whole rig, every camera's state included. Each SDK call holds it
// for its short piece of work through with(), and never while it waits (a discovery waits on a
// snapshot, without it). A transfer thread reads what a frame needs the same way, once per frame.
#ifndef KSVSIM_RIG_STATE_H
#define KSVSIM_RIG_STATE_H

#include <memory>
#include <mutex>
#include <string>

#include "rig.h"

namespace ksvsim {

class RigState {
  public:
    static RigState &instance();

    // fn(Rig &) with the rig's lock held; returns what fn returns.
    template <typename Fn>
    decltype(auto) with(Fn &&fn) {
        std::lock_guard<std::mutex> lock(mutex);
        return fn(current());
    }

    // The start rig again, at power-on: every camera's settings as they come up, temporary
    // network settings gone, open handles closed; network settings forced permanently onto the
    // start rig's cameras stay. Returns "" or why the start rig could not be read (the rig is
    // then empty).
    std::string reset();
    // Replaces the rig with the one `text` describes, new cameras that keep no earlier network
    // setting (also when the start rig comes back); nothing changes when the text is refused.
    // Returns "" or the reason, naming the line.
    std::string load(const std::string &text);

    // Around fork(): the forking thread holds the rig's lock, so that the child's copy of the
    // rig is whole; the child's only thread then owns the lock and lets it go.
    void lockForFork() { mutex.lock(); }
    void unlockAfterFork() { mutex.unlock(); }

  private:
    RigState() = default;

    Rig &current();
    // Makes `newRig` the rig; the emulated GPU follows its gpu line.
    void install(std::unique_ptr<Rig> newRig);
    // A new start rig; "" or why KSVSIM_RIG's file could not be used.
    std::string buildStartRig();

    std::mutex mutex;
    std::unique_ptr<Rig> rig;
    KeptSettings keptOnStartRig;
};

// Whether the rig's emulated GPU is on (`gpu on|off`).
bool rigGpuEnabled();

}  // namespace ksvsim

#endif
