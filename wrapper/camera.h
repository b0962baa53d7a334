// One camera that the factory created: how it is reached, its open device and its transfer.
#ifndef PYKSVLIB_CAMERA_H
#define PYKSVLIB_CAMERA_H

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calls_waiting.h"
#include "ksvlib.h"
#include "value_records.h"
#include "xfer_callback_slot.h"

class Decoder;
class XferData;

// What an XferCallback throws when its callable raised: the error's description, which the
// frame handler writes to standard output. The text may hold NUL bytes, so it is kept whole
// here; what() gives it only up to the first of them. Copies share the text.
class XferCallbackError : public std::exception {
  public:
    explicit XferCallbackError(std::string text)
        : description(std::make_shared<const std::string>(std::move(text))) {}

    const std::string &text() const noexcept { return *description; }
    const char *what() const noexcept override { return description->c_str(); }

  private:
    std::shared_ptr<const std::string> description;
};

class Camera {
  public:
    // A USB camera is (KSV_DEVICE_KR5, its device number, 0), a network camera
    // (KSV_DEVICE_NX4, -1, its address). Makes no SDK call.
    Camera(KSV_DEVICE_TYPE deviceType, int32_t deviceNo, uint32_t ip);
    // Closes the device once more when it is still open.
    ~Camera();

    // A copy would share the open device.
    Camera(const Camera &) = delete;
    Camera &operator=(const Camera &) = delete;

    // Opens the device (a network camera's address is asked directly first) and reads its
    // quantization table.
    void open();
    // Stops a running transfer and closes the device; swallows the SDK's failures, keeping the
    // handle then. Always leaves the transfer state cleared.
    void close();
    // Whether the SDK reports a running transfer for this camera.
    bool isXferring();
    // Stops the continuous transfer; the stored callable is dropped whatever the SDK answers.
    void endXfer();
    // A new decoder holding a copy of this camera's quantization table; it keeps no link to
    // the camera. Starts the SDK like any decoder.
    std::unique_ptr<Decoder> decoder() const;
    // Starts a continuous transfer that hands every frame to `callback` on the SDK's thread.
    void beginXfer(XferCallback callback);
    // Fetches one frame into a new buffer; the caller owns the result.
    std::unique_ptr<XferData> grab();
    // The SDK's transfer callback; `context` is the camera.
    static void xferDataCallback(const KSV_XFER_DATA *info, void *context);
    // Hands one frame of the continuous transfer to the stored callable.
    void onXferData(const KSV_XFER_DATA *info);
    // Whether the calling thread is inside a frame handler, where the SDK cannot wait for its
    // transfer threads to stop.
    static bool insideFrameHandler();

    // Image, timing, buffer and device-information members (Python registrations 3 to 34).
    // Each passes `handle` to the SDK as it is and throws KSVException named after the SDK
    // function when the SDK refuses; setters check their arguments first (WrapperException).

    Resolution resolution();
    // Width, then height, must be positive.
    void setResolution(const Resolution &resolution);
    void setResolution(int32_t width, int32_t height);
    // The largest resolution at the current frame rate.
    Resolution resolutionMax();
    ResolutionLimit resolutionLimit();
    FramerateLimit framerateLimit();
    int32_t framerate();
    // The highest frame rate at the current resolution.
    int32_t framerateMax();
    // Shutter speed as 1/x second.
    int32_t shutter();
    // (frame rate, shutter speed)
    std::pair<int32_t, int32_t> framerateShutter();
    // Reads the current pair first; the shutter speed is raised to the frame rate when it
    // would be below it.
    void setFramerate(int32_t framerate);
    // Reads the current pair first and keeps its frame rate.
    void setShutter(int32_t shutter);
    // Frame rate, then shutter speed, must be positive.
    void setFramerateShutter(int32_t framerate, int32_t shutter);
    KSV_COLOR_TYPE colortype();
    int32_t ringBufferCount();
    // The SDK alone judges the count.
    void setRingBufferCount(int32_t count);
    // (single, continuous) in milliseconds
    std::pair<int32_t, int32_t> xferTimeout();
    void setXferTimeout(int32_t single, int32_t continuous);

    // Resets a USB camera by its device number, open or not; a network camera has none and is
    // refused with KSV_ERROR_NOTSUPPORT without asking the SDK.
    void resetDevice();
    void resetSequenceNo();
    bool fanState();
    void setFanState(bool state);
    int32_t sensorTemperature();
    // A number, not a text.
    int32_t deviceName();
    // The SDK's model code, whose values differ from KSV_DEVICE_TYPE.
    int32_t modelCode();
    int32_t deviceVersion();
    uint64_t serialNo();

    // Signal, exposure, clock, network, quantization and data-size members (Python
    // registrations 35 to 82).
    // Setters check their arguments before the SDK call; a negative delay, width or
    // magnification throws WrapperException "<name> must not be negative.". Every SDK failure
    // throws KSVException named after the SDK function.

    // Synchronisation input and output, LED and capabilities.
    std::pair<KSV_SYNC_MODE, KSV_SIGNAL> syncInMode();
    void setSyncInMode(KSV_SYNC_MODE mode, KSV_SIGNAL signal);
    KSV_SIGNAL syncOutSignal();
    void setSyncOutSignal(KSV_SIGNAL signal);
    int32_t syncOutDelay();
    void setSyncOutDelay(int32_t delay);
    int32_t syncOutWidth();
    void setSyncOutWidth(int32_t width);
    // 0 is x0.5 (KSV_SYNC_OUT_MAGNIFICATION_0_5), other values the factor.
    int32_t syncOutMagnification();
    void setSyncOutMagnification(int32_t magnification);
    KSV_SYNC_OUT_TIMES syncOutTimes();
    void setSyncOutTimes(KSV_SYNC_OUT_TIMES times);
    // True only for an SDK mode of exactly 1.
    bool ledMode();
    void setLEDMode(bool mode);
    // True for any non-zero flag.
    bool isSupported(KSV_CAPABILITY capability);

    // Signal timings in nanoseconds.
    int32_t syncInDelay();
    void setSyncInDelay(int32_t delay);
    int32_t trigInDelay();
    void setTrigInDelay(int32_t delay);
    int32_t trigOutWidth();
    void setTrigOutWidth(int32_t width);
    int32_t exposeDelay();
    void setExposeDelay(int32_t delay);
    int32_t ppOutWidth();
    void setPPOutWidth(int32_t width);
    int32_t ppOutDelay();
    void setPPOutDelay(int32_t delay);

    // General-purpose ports and external synchronisation.
    KSV_GENERAL_OUT_SIGNAL_TYPE generalOutSignal(int32_t portNo);
    void setGeneralOutSignal(int32_t portNo, KSV_GENERAL_OUT_SIGNAL_TYPE type);
    bool supportedGeneralOutSignal(KSV_GENERAL_OUT_SIGNAL_TYPE type);
    KSV_GENERAL_IN_SIGNAL_TYPE generalInSignal(int32_t portNo);
    void setGeneralInSignal(int32_t portNo, KSV_GENERAL_IN_SIGNAL_TYPE type);
    bool supportedGeneralInSignal(KSV_GENERAL_IN_SIGNAL_TYPE type);
    // (status, frequency in Hz).
    std::pair<int32_t, int32_t> externalSyncStatus();

    // Exposure and non-exposure time in nanoseconds: (exposure, non-exposure).
    std::pair<int32_t, int32_t> exposeTime();
    std::pair<int32_t, int32_t> minExposeTime();
    // Checks expOff, then expOn.
    void setExposeTime(int32_t expOn, int32_t expOff);

    // The camera clock. setEPOCTime checks second, minute, hour, day, month, year in this order.
    void setEPOCTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                     int32_t second);
    void setTimeOfDay(uint64_t epochSeconds);

    // The camera's own network setting, as text.
    std::string macAddress();
    std::string ipAddress();
    // IPADDRESS, NETMASK and GATEWAY take a dotted address (WrapperException "invalid IP address
    // format: <value>" otherwise; "0.0.0.0" written out in full is the zero address); DHCP_ON and
    // DHCP_OFF take a decimal number read as a 32-bit strtoul reads it (empty: 0), throwing
    // std::invalid_argument "invalid stoul argument" or std::out_of_range "stoul argument out of
    // range".
    void setNetworkInfo(KSV_NETWORK_INFO_TYPE type, const std::string &value);

    // The quantization table. Entries given are clamped to 0..65535 and a table must have 64 of
    // them (WrapperException "quantization table size must be 64"). The getters leave
    // quantizationCache alone; setQuantization2 writes it after success, setQuantization entry by
    // entry after each successful call, so a failure at index k leaves 0..k-1 updated.
    std::vector<uint16_t> quantization2();
    void setQuantization2(const std::vector<int32_t> &table);
    std::vector<uint16_t> quantization();
    void setQuantization(const std::vector<int32_t> &table);

    // Bytes of one compressed frame at the current and at the largest resolution.
    uint32_t xferDataSize();
    uint32_t maxXferDataSize();

    // Written by the caller's thread, read once per frame by the SDK's transfer thread, like
    // xferring and xferResolution.
    XferCallbackSlot xferCallback;
    std::atomic<bool> xferring{false};
    std::atomic<Resolution> xferResolution{Resolution()};
    KSV_HANDLE handle = nullptr;  // nullptr = not open
    const KSV_DEVICE_TYPE deviceType;
    const int32_t deviceNo;
    const uint32_t ip;
    std::array<uint16_t, KSV_Q_COUNT> quantizationCache{};

    // Calls of this camera in progress on other threads with the interpreter lock let go. The
    // factory does not free a camera while one runs.
    CallsWaiting callsWaiting;
    // Transfers that the SDK accepted for this camera, counted with the interpreter lock held.
    // An endXfer drops the callable only when no transfer was begun while it waited for the SDK:
    // a newer transfer keeps its own.
    uint64_t xfersBegun = 0;
    // Set when the SDK accepted a transfer, cleared once KSV_EndXferData has confirmed that no
    // frame handler of it runs any more. While set, the SDK may still call into this camera, so
    // the factory does not free it. Changed only with the interpreter lock held.
    bool xferMayCallBack = false;
};

#endif
