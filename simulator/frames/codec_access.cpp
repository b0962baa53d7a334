/*
 * Finds the codec table exported by libmerclib.so at run time: first a copy the process already
 * has loaded, then the one in the folder of the library holding this code, and keeps the table
 * only if its version matches. A found codec is cached in an atomic behind double-checked locking;
 * a null result is stored too, but the next call sees null and searches again.
 */
#include "codec_access.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

namespace ksvsim {

namespace {

constexpr const char *codecLibrary = "libmerclib.so";

std::string ownFolder() {
    Dl_info info{};
    // dladdr on findCodec's own address names the shared object this code lives in; on failure the
    // bare library name is passed to dlopen.
    if (dladdr(reinterpret_cast<void *>(&findCodec), &info) == 0 || info.dli_fname == nullptr) {
        return "";
    }
    const std::string path = info.dli_fname;
    const std::string::size_type slash = path.rfind('/');
    // The trailing slash is kept so the library name can be appended directly.
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

const CodecInterface *lookUp(void *library) {
    using Entry = const CodecInterface *(*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(library, KSVSIM_MERCLIB_CODEC_ENTRY));
    const CodecInterface *codec = entry == nullptr ? nullptr : entry();
    // A table of another version counts the same as no table.
    return codec != nullptr && codec->version == codecInterfaceVersion ? codec : nullptr;
}

}  // namespace

const CodecInterface *findCodec() {
    static std::atomic<const CodecInterface *> found{nullptr};
    static std::mutex searching;
    if (const CodecInterface *codec = found.load(std::memory_order_acquire)) {
        return codec;
    }
    std::lock_guard<std::mutex> lock(searching);
    if (const CodecInterface *codec = found.load(std::memory_order_relaxed)) {
        return codec;
    }
    // The handle is kept on purpose: it pins the library while its functions are in use.
    void *library = dlopen(codecLibrary, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        library = dlopen((ownFolder() + codecLibrary).c_str(), RTLD_NOW | RTLD_GLOBAL);
    }
    const CodecInterface *codec = library == nullptr ? nullptr : lookUp(library);
    found.store(codec, std::memory_order_release);
    return codec;
}

}  // namespace ksvsim
