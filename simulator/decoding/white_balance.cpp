/*
 * Keeps the one set of white-balance gains behind a mutex: decodes read a copy, setWhiteBalance
 * replaces all three gains at once, and resetWhiteBalance restores the default-constructed gains.
 */
#include "white_balance.h"

#include <cmath>
#include <mutex>

namespace ksvsim {

namespace {

std::mutex mutex;
WhiteBalance current;

// NaN and infinities fail isfinite; zero is accepted.
bool validGain(double gain) {
    return std::isfinite(gain) && gain >= 0;
}

}  // namespace

WhiteBalance whiteBalance() {
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

bool setWhiteBalance(const WhiteBalance &gains) {
    // Checked before locking, so a refused set leaves the current gains untouched.
    if (!validGain(gains.red) || !validGain(gains.green) || !validGain(gains.blue)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    current = gains;
    return true;
}

void resetWhiteBalance() {
    std::lock_guard<std::mutex> lock(mutex);
    current = WhiteBalance{};
}

void lockWhiteBalanceForFork() {
    mutex.lock();
}

void unlockWhiteBalanceAfterFork() {
    mutex.unlock();
}

}  // namespace ksvsim
