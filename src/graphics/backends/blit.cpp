#include "graphics/backends/blit.h"

#include <cstring>

#include "graphics/frame.h"

namespace {

// Copies one row, pixel by pixel, honouring the map and the transparency.
template <bool Map, bool Trans>
void blitrow(const uint8_t* s, const uint8_t* m, uint8_t* d, int n, const uint8_t* map) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    for (int k = 0; k < 4; ++k) {
      if (Trans && m[i + k] == 0) continue;
      d[i + k] = Map ? map[s[i + k]] : s[i + k];
    }
  }
  for (; i < n; ++i) {
    if (Trans && m[i] == 0) continue;
    d[i] = Map ? map[s[i]] : s[i];
  }
}

template <bool Map, bool Trans>
void blitrows(const Frame& src, Frame& dest, const uint8_t* map, int srcoffset, int sx, int sy,
              int ex, int ey) {
  const int n = ex - sx + 1;
  const uint8_t* maskbase = src.msk ? src.msk : src.img;
  for (int y = sy; y <= ey; ++y) {
    const long off = srcoffset + static_cast<long>(y - sy) * src.pitch;
    blitrow<Map, Trans>(src.img + off, maskbase + off, dest.img + static_cast<long>(y) * dest.pitch + sx, n, map);
  }
}

// Smooths the enlarged 8- or 32-bit page in place (zoom 2 and 3 only).
template <typename Pixel>
void smoothpage(Pixel* dest, int outw, int outh, int pitch, int zoom) {
  const int step = zoom == 2 ? 2 : 1;
  for (int r = 1; r <= outh - 2; r += step) {
    Pixel* row = dest + static_cast<long>(r) * pitch;
    const Pixel* above = row - pitch;
    const Pixel* below = row + pitch;
    for (int c = 1; c <= outw - 2; ++c) {
      if (above[c + 1] == below[c - 1])
        row[c] = above[c + 1];
      else if (above[c - 1] == below[c + 1])
        row[c] = above[c - 1];
    }
  }
}

// Writes each source byte zoom times side by side.
template <int Zoom>
void widenrow8(const uint8_t* s, uint8_t* d, int w) {
  if constexpr (Zoom == 4) {
    for (int x = 0; x < w; ++x) {
      const uint32_t v = s[x] * 0x01010101u;
      std::memcpy(d + 4 * x, &v, 4);
    }
  } else if constexpr (Zoom == 2) {
    for (int x = 0; x < w; ++x) {
      const uint16_t v = static_cast<uint16_t>(s[x] * 0x0101u);
      std::memcpy(d + 2 * x, &v, 2);
    }
  } else {
    for (int x = 0; x < w; ++x) {
      d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = s[x];
    }
  }
}

template <int Zoom>
void enlarge8(const uint8_t* src, uint8_t* dest, int w, int h, int pitch) {
  const int outw = w * Zoom;
  for (int y = 0; y < h; ++y) {
    uint8_t* out = dest + static_cast<long>(y) * Zoom * pitch;
    widenrow8<Zoom>(src + static_cast<long>(y) * w, out, w);
    for (int k = 1; k < Zoom; ++k) std::memcpy(out + static_cast<long>(k) * pitch, out, outw);
  }
}

}  // namespace

void blitclipped(const Frame& src, Frame& dest, const uint8_t* map, int srcoffset, int sx, int sy,
                 int ex, int ey, bool trans) {
  if (!map && !trans) {
    const int n = ex - sx + 1;
    for (int y = sy; y <= ey; ++y)
      std::memmove(dest.img + static_cast<long>(y) * dest.pitch + sx,
                   src.img + srcoffset + static_cast<long>(y - sy) * src.pitch, n);
    return;
  }
  if (map && trans)
    blitrows<true, true>(src, dest, map, srcoffset, sx, sy, ex, ey);
  else if (map)
    blitrows<true, false>(src, dest, map, srcoffset, sx, sy, ex, ey);
  else
    blitrows<false, true>(src, dest, map, srcoffset, sx, sy, ex, ey);
}

void blitscaled(const Frame& src, Frame& dest, const uint8_t* map, int x, int y, int sx, int sy,
                int ex, int ey, bool trans, int scale) {
  const uint8_t* maskbase = src.msk ? src.msk : src.img;
  for (int dy = sy; dy <= ey; ++dy) {
    const long srow = static_cast<long>((dy - y) / scale) * src.pitch;
    uint8_t* d = dest.img + static_cast<long>(dy) * dest.pitch;
    for (int dx = sx; dx <= ex; ++dx) {
      const long off = srow + (dx - x) / scale;
      if (trans && maskbase[off] == 0) continue;
      const uint8_t v = src.img[off];
      d[dx] = map ? map[v] : v;
    }
  }
}

void enlargepage8(const uint8_t* src, uint8_t* dest, int w, int h, int pitch, int zoom, int smooth) {
  switch (zoom) {
    case 1:
      for (int y = 0; y < h; ++y)
        std::memcpy(dest + static_cast<long>(y) * pitch, src + static_cast<long>(y) * w, w);
      return;
    case 2: enlarge8<2>(src, dest, w, h, pitch); break;
    case 3: enlarge8<3>(src, dest, w, h, pitch); break;
    case 4: enlarge8<4>(src, dest, w, h, pitch); break;
    default: return;
  }
  if (smooth == 1 && (zoom == 2 || zoom == 3)) smoothpage(dest, w * zoom, h * zoom, pitch, zoom);
}

void enlargepage32(const uint8_t* src, uint32_t* dest, int w, int h, int pitch, int zoom,
                   int smooth, const uint32_t* colours) {
  if (zoom < 1 || zoom > 4) return;
  const int outw = w * zoom;
  for (int y = 0; y < h; ++y) {
    uint32_t* out = dest + static_cast<long>(y) * zoom * pitch;
    const uint8_t* s = src + static_cast<long>(y) * w;
    uint32_t* d = out;
    for (int x = 0; x < w; ++x) {
      const uint32_t v = colours[s[x]];
      for (int k = 0; k < zoom; ++k) *d++ = v;
    }
    for (int k = 1; k < zoom; ++k)
      std::memcpy(out + static_cast<long>(k) * pitch, out, sizeof(uint32_t) * outw);
  }
  if (smooth == 1 && (zoom == 2 || zoom == 3)) smoothpage(dest, outw, h * zoom, pitch, zoom);
}
