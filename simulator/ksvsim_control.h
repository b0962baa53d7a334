// The simulator's control interface: the virtual rig, fault injection, forced outputs and call
// records, for tests and for users who exercise their programs without a camera. Every function
// works at any time, also before KSV_Initialize, and from any thread.
#ifndef KSVSIM_CONTROL_H
#define KSVSIM_CONTROL_H

#define KSVSIM_API extern "C" __attribute__((visibility("default")))

// Back to the starting state: the start rig (the file that the environment variable KSVSIM_RIG
// names, else the default rig) as at power-on, with every camera's settings, temporary network
// settings undone and open handles closed; faults, forced outputs and call records cleared, the
// last error emptied, white-balance gains 1.0, GPU decoding torn down and its last error cleared.
// A network setting forced onto a start rig camera without `temporary` stays: the camera keeps it
// for the process. The SDK stays initialised. Returns 0, or 1 when the start rig cannot be read
// (the rig is then empty, and KSVSIM_LastError says why).
KSVSIM_API int KSVSIM_Reset(void);

// Replaces the rig with the one `text` describes (the format of KSVSIM_RIG files): new cameras,
// so open handles are closed and no camera keeps a network setting forced earlier, also once
// KSVSIM_Reset brings the start rig back. Returns 0, or 1 with the reason, naming the line, in
// KSVSIM_LastError; a refused text changes nothing.
KSVSIM_API int KSVSIM_LoadRig(const char *text);

// The reason of the last refused control request ("" when there is none).
KSVSIM_API const char *KSVSIM_LastError(void);

// From now on the named KSV_ function returns `code`, doing nothing else, on its calls number
// skip+1 to skip+times; times -1 means every call after the skipped ones, 0 removes the fault.
// Returns 0, or 1 with the reason in KSVSIM_LastError when no SDK function has that name.
KSVSIM_API int KSVSIM_FailCall(const char *function, int code, int skip, int times);

// The named function succeeds as usual but reports `value` in its output `field` (field names as
// in ksvlib.h, e.g. KSV_IsXferring "state"); replaces an earlier value for the same field.
// Returns 0, or 1 with the reason in KSVSIM_LastError when no SDK function has that name or the
// function has no such output.
KSVSIM_API int KSVSIM_SetOutput(const char *function, const char *field, long long value);

// Removes every forced output.
KSVSIM_API void KSVSIM_ClearOutputs(void);

// KSVSIM_CallCount's answer for a name that no SDK function has.
#define KSVSIM_UNKNOWN_FUNCTION_COUNT 0xFFFFFFFFu

// Calls of the named function since the last reset; KSVSIM_UNKNOWN_FUNCTION_COUNT, with the
// reason in KSVSIM_LastError, when no SDK function has that name.
KSVSIM_API unsigned KSVSIM_CallCount(const char *function);

// The arguments of the named function's last call, as "name=value" pairs separated by one blank,
// copied into buf (at most size-1 characters and a terminating NUL). Returns the text's full
// length, or -1 when the function was not called since the last reset, or -2 with the reason in
// KSVSIM_LastError when no SDK function has that name.
KSVSIM_API int KSVSIM_LastCall(const char *function, char *buf, int size);

// The frame that a camera of the model with that device code (0xFF KR5, 0xA7 NX-4 monochrome,
// 0xA8 NX-4 colour) makes of the picture `pixels` (width x height, one byte a pixel; the RGGB
// Bayer mosaic for colour) with its quantization table (64 entries) and sequence number; NX-4
// frames carry the image number sequenceNo and the current time. Returns the frame's size, or
// -1 with the reason in KSVSIM_LastError.
KSVSIM_API int KSVSIM_EncodeFrame(int deviceCode, int width, int height,
                                  const unsigned char *pixels, const unsigned short *table,
                                  unsigned short sequenceNo, unsigned char *out, int outSize);

// The scene that a camera's frame with that sequence number shows before coding: width x height
// pixels, one byte each, or blue, green, red for colour. Returns the bytes written, or -1 with
// the reason in KSVSIM_LastError.
KSVSIM_API int KSVSIM_RenderScene(int width, int height, int color, unsigned sequenceNo,
                                  unsigned char *out, int size);

// Worker threads that the codec has started for multithreaded decoding and coding and that are
// still running. The codec keeps them for later work, up to a fixed number: a program that counts
// its threads to find ones left behind can leave these out.
KSVSIM_API unsigned KSVSIM_CodecWorkers(void);

// Free-run (on != 0): transfers and single grabs stop waiting for the camera's frame rate and
// deliver frames as fast as they can be made, to measure throughput.
KSVSIM_API void KSVSIM_SetFreeRun(int on);

// Frames dropped by continuous transfers since the last reset because the ring was full.
KSVSIM_API unsigned long long KSVSIM_DroppedFrames(void);

#endif
