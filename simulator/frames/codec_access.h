// libksvlib.so's way to the codec in libmerclib.so, which it does not link.
#ifndef KSVSIM_CODEC_ACCESS_H
#define KSVSIM_CODEC_ACCESS_H

#include "components/codec_interface.h"

namespace ksvsim {

// The codec of the libmerclib.so in the process; when none is loaded yet (the control
// interface works before the SDK's start), the one beside libksvlib.so is loaded. Null when
// neither is there. Once found, the library stays loaded for the process.
const CodecInterface *findCodec();

}  // namespace ksvsim

#endif
