"""First steps with pyksvlib: start the camera SDK and show what the module offers.

Runs against the virtual camera rig that installs with the module, or against a real SDK placed
beside the module instead.
"""

import pyksvlib

ENUMERATIONS = [
    "KSV_COLOR_TYPE", "KSV_SYNC_MODE", "KSV_SIGNAL", "KSV_DEVICE_TYPE", "KSVRESULT", "KSV_MODE",
    "KSV_CAPABILITY", "KSV_GENERAL_OUT_SIGNAL_TYPE", "KSV_GENERAL_IN_SIGNAL_TYPE",
    "KSV_NETWORK_INFO_TYPE", "KSV_SYNC_OUT_TIMES",
]


def main():
    try:
        pyksvlib.CameraFactory()  # the first factory starts the SDK
    except pyksvlib.KSVException as error:
        print(f"the camera SDK did not start: {error} (errorCode {error.errorCode})")
        return 1
    print("camera SDK started")

    print("\nconstants:")
    for name in dir(pyksvlib):
        value = getattr(pyksvlib, name)
        if name.startswith("KSV_") and type(value) is int:
            print(f"  {name} = {value}")

    print("\nenumerations:")
    for name in ENUMERATIONS:
        members = getattr(pyksvlib, name).__members__
        print(f"  {name}: " + ", ".join(f"{m}={int(v)}" for m, v in members.items()))
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
