"""Pictures, tables and measures shared by the codec tests."""

import numpy as np

# A JPEG-like luminance table in natural row-major order, as the cameras carry one.
LUMINANCE_TABLE = np.array(
    [
        16, 11, 10, 16, 24, 40, 51, 61,
        12, 12, 14, 19, 26, 58, 60, 55,
        14, 13, 16, 24, 40, 57, 69, 56,
        14, 17, 22, 29, 51, 87, 80, 62,
        18, 22, 37, 56, 68, 109, 103, 77,
        24, 35, 55, 64, 81, 104, 113, 92,
        49, 64, 78, 87, 103, 121, 120, 101,
        72, 92, 95, 98, 112, 100, 103, 99,
    ],
    np.uint16,
)  # fmt: skip


def scaled_table(quality):
    """The luminance table scaled as JPEG encoders scale it for a quality of 1..100."""
    scale = 5000 / quality if quality < 50 else 200 - 2 * quality
    return np.clip((LUMINANCE_TABLE.astype(np.int64) * scale + 50) // 100, 1, 255).astype(np.uint16)


def smooth_picture(width, height, seed):
    """Gentle gradients and waves: coefficients small enough for every block to keep its fields
    unshifted, so that each coefficient is round(DCT / step) exactly."""
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:height, 0:width].astype(float)
    picture = 128 + 40 * np.sin(x / width * 2.3 + rng.uniform(0, 6)) * np.cos(y / height * 1.7)
    picture += 30 * (x / width) - 20 * (y / height)
    return np.clip(np.round(picture), 0, 255).astype(np.uint8)


def mosaic(bgr):
    """The RGGB Bayer mosaic that a colour camera's sensor takes of a blue-green-red picture."""
    out = np.empty(bgr.shape[:2], np.uint8)
    out[0::2, 0::2] = bgr[0::2, 0::2, 2]
    out[0::2, 1::2] = bgr[0::2, 1::2, 1]
    out[1::2, 0::2] = bgr[1::2, 0::2, 1]
    out[1::2, 1::2] = bgr[1::2, 1::2, 0]
    return out


def psnr(decoded, reference):
    error = np.mean((decoded.astype(float) - reference.astype(float)) ** 2)
    return float("inf") if error == 0 else 10 * np.log10(255**2 / error)


def padded(picture):
    """The picture padded to multiples of 8 by repeating its last row and column."""
    height, width = picture.shape
    return np.pad(picture, ((0, -height % 8), (0, -width % 8)), mode="edge")


def blocks(picture):
    """(rows, columns, 8, 8) blocks of a picture whose sides are multiples of 8."""
    height, width = picture.shape
    return picture.reshape(height // 8, 8, width // 8, 8).swapaxes(1, 2)


def tiles(coefficients):
    """Inverse of blocks() for the tiled output of KSV_DecodeDCTData."""
    rows, columns = coefficients.shape[0] // 8, coefficients.shape[1] // 8
    return coefficients.reshape(rows, 8, columns, 8).swapaxes(1, 2)
