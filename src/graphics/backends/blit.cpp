#include "graphics/backends/blit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "graphics/frame.h"

namespace {

// Copies one row, pixel by pixel, honouring the map and the transparency.
template <bool Map, bool Trans>
void blitrow(const uint8_t* s, const uint8_t* m, uint8_t* d, int n, const uint8_t* map) {
  for (int i = 0; i < n; ++i) {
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

// 16 pixels in one vector register (SSE2, NEON); the compiler does the rest.
using Pixels16 = uint8_t __attribute__((vector_size(16)));
constexpr int kVector = kBlitWindow;
// Rows this long or longer are left to memcpy: one call per long row.
constexpr int kCopyCallRow = 64;

inline Pixels16 load16(const uint8_t* p) {
  Pixels16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store16(uint8_t* p, Pixels16 v) { std::memcpy(p, &v, sizeof v); }

// Where key is 0 the destination stays, elsewhere the source goes in.
// SelfKey: the key is the source itself (a frame without a mask).
template <bool SelfKey>
inline Pixels16 overlay16(Pixels16 s, Pixels16 key, Pixels16 d) {
  const Pixels16 keep = reinterpret_cast<Pixels16>(key == Pixels16{});
  if constexpr (SelfKey) return s | (d & keep);
  return (s & ~keep) | (d & keep);
}

inline uint8_t overlay1(uint8_t s, uint8_t key, uint8_t d) {
  const uint8_t keep = static_cast<uint8_t>(-static_cast<int>(key == 0));
  return static_cast<uint8_t>((s & ~keep) | (d & keep));
}

// Rows narrower than a vector go through plain words, 4 or 8 pixels at once.
template <typename Word>
inline Word loadword(const uint8_t* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
template <typename Word>
inline void storeword(uint8_t* p, Word w) {
  std::memcpy(p, &w, sizeof w);
}

// 0xFF in every byte of v that is not 0, 0 in the others.
template <typename Word>
inline Word nonzerobytes(Word v) {
  constexpr Word ones = static_cast<Word>(~Word{0}) / 0xFF;  // 0x01 in every byte
  constexpr Word low7 = ones * 0x7F, high = ones * 0x80;
  // (b & 0x7F) + 0x7F never carries out of its byte; with b's own top bit
  // the byte's top bit is set exactly when b is not 0.
  const Word t = (((v & low7) + low7) | v) & high;
  return static_cast<Word>((t >> 7) * 0xFF);
}

template <typename Word>
inline Word overlayword(Word s, Word key, Word d) {
  const Word take = nonzerobytes(key);
  return (s & take) | (d & ~take);
}

// A row of sizeof(Word) to 2 * sizeof(Word) - 1 pixels: a word from its start
// and one ending on its end.
template <typename Word>
inline void overlaypair(const uint8_t* s, const uint8_t* key, uint8_t* d, int n) {
  const int last = n - static_cast<int>(sizeof(Word));
  const Word a = overlayword(loadword<Word>(s), loadword<Word>(key), loadword<Word>(d));
  const Word b = overlayword(loadword<Word>(s + last), loadword<Word>(key + last), loadword<Word>(d + last));
  storeword(d, a);
  storeword(d + last, b);
}

template <typename Word>
inline void copypair(const uint8_t* s, uint8_t* d, int n) {
  const int last = n - static_cast<int>(sizeof(Word));
  const Word a = loadword<Word>(s), b = loadword<Word>(s + last);
  storeword(d, a);
  storeword(d + last, b);
}

// The rows below assume that the source and the destination share no memory.
// A row is done in steps with a last step that ends on the row's end, doing
// again part of the step before it, which gives the same pixels: the source
// and key are unchanged, and an overlaid pixel overlaid again stays as it is.
inline void copyrow(const uint8_t* s, uint8_t* d, int n) {
  if (n >= kCopyCallRow) {
    std::memcpy(d, s, static_cast<size_t>(n));
  } else if (n >= kVector) {
    for (int i = 0; i < n - kVector; i += kVector) store16(d + i, load16(s + i));
    store16(d + n - kVector, load16(s + n - kVector));
  } else if (n >= 8) {
    copypair<uint64_t>(s, d, n);
  } else if (n >= 4) {
    copypair<uint32_t>(s, d, n);
  } else {
    for (int i = 0; i < n; ++i) d[i] = s[i];
  }
}

template <bool SelfKey>
inline void overlayrow(const uint8_t* s, const uint8_t* key, uint8_t* d, int n) {
  if (n >= kVector) {
    // The last step is read first: read after the step before it is
    // written, it would wait for that write to finish.
    const int last = n - kVector;
    const Pixels16 end = overlay16<SelfKey>(load16(s + last), load16(key + last), load16(d + last));
    for (int i = 0; i < last; i += kVector)
      store16(d + i, overlay16<SelfKey>(load16(s + i), load16(key + i), load16(d + i)));
    store16(d + last, end);
  } else if (n >= 8) {
    overlaypair<uint64_t>(s, key, d, n);
  } else if (n >= 4) {
    overlaypair<uint32_t>(s, key, d, n);
  } else {
    for (int i = 0; i < n; ++i) d[i] = overlay1(s[i], key[i], d[i]);
  }
}

inline void maprow(const uint8_t* s, const uint8_t* key, uint8_t* d, int n, const uint8_t* map, bool trans) {
  if (trans) {
    for (int i = 0; i < n; ++i) d[i] = overlay1(map[s[i]], key[i], d[i]);
  } else {
    for (int i = 0; i < n; ++i) d[i] = map[s[i]];
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Processors with a byte shuffle (SSSE3) map 16 pixels through a colour map
// of up to 16 entries in one step: the map is the shuffle's table.
bool byteshuffleallowed = true;

bool havebyteshuffle() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
  }();
  return have && byteshuffleallowed;
}

// The largest byte of rows rows of n bytes.
uint8_t largestbyte(const uint8_t* s, int spitch, int n, int rows) {
  uint8_t most = 0;
  if (n < kVector) {
    for (int r = 0; r < rows; ++r, s += spitch)
      for (int i = 0; i < n; ++i) most = std::max(most, s[i]);
    return most;
  }
  Pixels16 v{};
  for (int r = 0; r < rows; ++r, s += spitch) {
    for (int i = 0; i < n - kVector; i += kVector) {
      const Pixels16 p = load16(s + i);
      v = v > p ? v : p;
    }
    const Pixels16 p = load16(s + n - kVector);
    v = v > p ? v : p;
  }
  for (int i = 0; i < kVector; ++i) most = std::max(most, v[i]);
  return most;
}

template <bool Trans>
[[gnu::target("ssse3")]] inline __m128i shufflestep(__m128i table, __m128i sv, __m128i kv, __m128i dv) {
  const __m128i mapped = _mm_shuffle_epi8(table, sv);
  if constexpr (!Trans) return mapped;
  const __m128i keep = _mm_cmpeq_epi8(kv, _mm_setzero_si128());
  return _mm_or_si128(_mm_andnot_si128(keep, mapped), _mm_and_si128(keep, dv));
}

// The step of 16 pixels at s, key and d.
template <bool Trans>
[[gnu::target("ssse3")]] inline __m128i shufflestepat(__m128i table, const uint8_t* s, const uint8_t* key,
                                                      const uint8_t* d) {
  const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  if constexpr (!Trans) return shufflestep<false>(table, sv, sv, sv);
  return shufflestep<true>(table, sv, _mm_loadu_si128(reinterpret_cast<const __m128i*>(key)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(d)));
}

// Two pieces of Bytes bytes (4 or 8), one from p and one ending at p + n, in one register.
template <int Bytes>
[[gnu::target("ssse3")]] inline __m128i loadpieces(const uint8_t* p, int n) {
  if constexpr (Bytes == 8) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 8)));
  } else {
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(loadword<int32_t>(p)), _mm_cvtsi32_si128(loadword<int32_t>(p + n - 4)));
  }
}

template <int Bytes>
[[gnu::target("ssse3")]] inline void storepieces(uint8_t* p, int n, __m128i v) {
  if constexpr (Bytes == 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + n - 8), _mm_unpackhi_epi64(v, v));
  } else {
    storeword<int32_t>(p, _mm_cvtsi128_si32(v));
    storeword<int32_t>(p + n - 4, _mm_cvtsi128_si32(_mm_srli_si128(v, 4)));
  }
}

// Rows of 4 to 15 pixels as two overlapping pieces in one step; the pixels
// both pieces hold come out the same from each.
template <bool Trans, int Bytes>
[[gnu::target("ssse3")]] void shufflepieces(const uint8_t* s, const uint8_t* key, int spitch, uint8_t* d,
                                            int dpitch, int n, int rows, __m128i table) {
  for (int r = 0; r < rows; ++r, s += spitch, key += spitch, d += dpitch) {
    const __m128i dv = Trans ? loadpieces<Bytes>(d, n) : _mm_setzero_si128();
    const __m128i kv = Trans ? loadpieces<Bytes>(key, n) : _mm_setzero_si128();
    storepieces<Bytes>(d, n, shufflestep<Trans>(table, loadpieces<Bytes>(s, n), kv, dv));
  }
}

template <bool Trans>
[[gnu::target("ssse3")]] void shufflerows(const uint8_t* s, const uint8_t* key, int spitch, uint8_t* d, int dpitch,
                                          int n, int rows, const uint8_t* map16) {
  const __m128i table = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map16));
  if (n < 4) {
    for (int r = 0; r < rows; ++r, s += spitch, key += spitch, d += dpitch)
      for (int i = 0; i < n; ++i) d[i] = Trans ? overlay1(map16[s[i]], key[i], d[i]) : map16[s[i]];
  } else if (n < 8) {
    shufflepieces<Trans, 4>(s, key, spitch, d, dpitch, n, rows, table);
  } else if (n < kVector) {
    shufflepieces<Trans, 8>(s, key, spitch, d, dpitch, n, rows, table);
  } else {
    // Steps of 16 with a last one ending on the row's end, which is read
    // first: read after the step before it is written, it would wait for
    // that write to finish.
    const int last = n - kVector;
    for (int r = 0; r < rows; ++r, s += spitch, key += spitch, d += dpitch) {
      const __m128i end = shufflestepat<Trans>(table, s + last, key + last, d + last);
      for (int i = 0; i < last; i += kVector)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), shufflestepat<Trans>(table, s + i, key + i, d + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + last), end);
    }
  }
}

// Maps the rows through the byte shuffle when this processor has one and
// every source byte lies within the shuffle's 16-entry table; false when
// the rows are left to the caller. Only the map entries the rows use are
// read, as a pixel-by-pixel map would.
bool shufflemaprows(const uint8_t* s, const uint8_t* key, int spitch, uint8_t* d, int dpitch, int n, int rows,
                    const uint8_t* map, bool trans) {
  if (!havebyteshuffle()) return false;
  const int most = largestbyte(s, spitch, n, rows);
  if (most >= kVector) return false;
  std::array<uint8_t, kVector> table{};
  std::memcpy(table.data(), map, static_cast<size_t>(most) + 1);
  if (trans)
    shufflerows<true>(s, key, spitch, d, dpitch, n, rows, table.data());
  else
    shufflerows<false>(s, key, spitch, d, dpitch, n, rows, table.data());
  return true;
}
#endif

// The kinds of rows without a colour map; each has its routines below.
enum class RowKind { copy, overlayself, overlaymask };

template <RowKind Kind>
void plainrows(const uint8_t* s, const uint8_t* key, int spitch, uint8_t* d, int dpitch, int n, int rows) {
  for (int r = 0; r < rows; ++r, s += spitch, key += spitch, d += dpitch) {
    if constexpr (Kind == RowKind::copy) copyrow(s, d, n);
    else if constexpr (Kind == RowKind::overlayself) overlayrow<true>(s, s, d, n);
    else overlayrow<false>(s, key, d, n);
  }
}

void maprows(const uint8_t* s, const uint8_t* key, int spitch, uint8_t* d, int dpitch, int n, int rows,
             const uint8_t* map, bool trans) {
  for (int r = 0; r < rows; ++r, s += spitch, key += spitch, d += dpitch) maprow(s, key, d, n, map, trans);
}

// One 20-pixel tile row: a step of 16 from its start and one ending on its
// end, both read before either is written.
template <RowKind Kind>
inline void tilerow(const uint8_t* s, const uint8_t* key, uint8_t* d) {
  constexpr int second = kTileSize - kVector;
  const Pixels16 a = load16(s), b = load16(s + second);
  if constexpr (Kind == RowKind::copy) {
    store16(d, a);
    store16(d + second, b);
  } else if constexpr (Kind == RowKind::overlayself) {
    const Pixels16 da = overlay16<true>(a, a, load16(d)), db = overlay16<true>(b, b, load16(d + second));
    store16(d, da);
    store16(d + second, db);
  } else {
    const Pixels16 da = overlay16<false>(a, load16(key), load16(d));
    const Pixels16 db = overlay16<false>(b, load16(key + second), load16(d + second));
    store16(d, da);
    store16(d + second, db);
  }
}

// Rows of n < 16 pixels cut from a wider source, each done as one 16-pixel
// step over a window holding the row at lanes first..first + n - 1; the
// window's other lanes get their own destination pixels back.
template <RowKind Kind>
void windowrows(const uint8_t* s, const uint8_t* key, int spitch, uint8_t* d, int dpitch, int first, int n,
                int rows) {
  Pixels16 lane;
  for (int i = 0; i < kVector; ++i) lane[i] = static_cast<uint8_t>(i);
  // Lanes before first wrap round to large values.
  const Pixels16 row = reinterpret_cast<Pixels16>(static_cast<Pixels16>(lane - static_cast<uint8_t>(first)) <
                                                  static_cast<uint8_t>(n));
  for (int r = 0; r < rows; ++r, s += spitch, key += spitch, d += dpitch) {
    const Pixels16 sv = load16(s), dv = load16(d);
    Pixels16 take = row;
    if constexpr (Kind == RowKind::overlayself) take &= reinterpret_cast<Pixels16>(sv != Pixels16{});
    else if constexpr (Kind == RowKind::overlaymask) take &= reinterpret_cast<Pixels16>(load16(key) != Pixels16{});
    store16(d, (sv & take) | (dv & ~take));
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Processors with byte-masked vector loads and stores do up to 32 pixels of
// a row in one step: lanes past the row are neither read nor written, and a
// transparent pixel is left out of the store, so the destination is never
// read.
constexpr int kMaskedStep = 32;

bool maskedstoresallowed = true;

bool havemaskedstores() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
  }();
  return have && maskedstoresallowed;
}

template <RowKind Kind>
[[gnu::target("avx512bw,avx512vl")]] inline void maskedstep(const uint8_t* s, const uint8_t* key, uint8_t* d,
                                                            __mmask32 lanes) {
  const __m256i sv = _mm256_maskz_loadu_epi8(lanes, s);
  __mmask32 show = lanes;
  if constexpr (Kind == RowKind::overlayself) {
    show = _mm256_test_epi8_mask(sv, sv);
  } else if constexpr (Kind == RowKind::overlaymask) {
    const __m256i kv = _mm256_maskz_loadu_epi8(lanes, key);
    show = _mm256_test_epi8_mask(kv, kv);
  }
  _mm256_mask_storeu_epi8(d, show, sv);
}

template <RowKind Kind>
[[gnu::target("avx512bw,avx512vl")]] void maskedrows(const uint8_t* s, const uint8_t* key, int spitch, uint8_t* d,
                                                     int dpitch, int n, int rows) {
  if (Kind == RowKind::copy && n >= kCopyCallRow) {
    plainrows<Kind>(s, key, spitch, d, dpitch, n, rows);
    return;
  }
  const int whole = n / kMaskedStep * kMaskedStep;
  const __mmask32 tail = static_cast<__mmask32>((uint64_t{1} << (n - whole)) - 1);
  if (n < kMaskedStep) {
    for (int r = 0; r < rows; ++r, s += spitch, key += spitch, d += dpitch) maskedstep<Kind>(s, key, d, tail);
    return;
  }
  for (int r = 0; r < rows; ++r, s += spitch, key += spitch, d += dpitch) {
    for (int i = 0; i < whole; i += kMaskedStep) maskedstep<Kind>(s + i, key + i, d + i, ~__mmask32{0});
    if (tail) maskedstep<Kind>(s + whole, key + whole, d + whole, tail);
  }
}

template <RowKind Kind>
[[gnu::target("avx512bw,avx512vl")]] inline void maskedtile(const uint8_t* s, const uint8_t* key, int spitch,
                                                            uint8_t* d, int dpitch, int rows) {
  constexpr __mmask32 lanes = (1u << kTileSize) - 1;
  if (rows == kTileSize) {
    for (int r = 0; r < kTileSize; ++r, s += spitch, key += spitch, d += dpitch) maskedstep<Kind>(s, key, d, lanes);
    return;
  }
  for (int r = 0; r < rows; ++r, s += spitch, key += spitch, d += dpitch) maskedstep<Kind>(s, key, d, lanes);
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// Two to four tile rows side by side are done in steps of 16 pixels, those
// that straddle two tiles joined from the two with byte shifts, and a last
// step ending on the last tile's end: four tiles are five steps with no
// pixel done twice.
constexpr int kJoinedTiles = 4;

// The last Bytes pixels of the tile row at a (its last 16 shifted down),
// then the first 16 - Bytes of the one at b.
template <int Bytes>
inline Pixels16 jointiles(const uint8_t* a, const uint8_t* b) {
  const __m128i tail = _mm_srli_si128(reinterpret_cast<__m128i>(load16(a + kTileSize - kVector)), kVector - Bytes);
  const __m128i head = _mm_slli_si128(reinterpret_cast<__m128i>(load16(b)), Bytes);
  return reinterpret_cast<Pixels16>(_mm_or_si128(tail, head));
}

// Where the rows of the joined tiles start in the strip and in the keys.
struct JoinedTiles {
  std::array<const uint8_t*, kJoinedTiles> pixels, keys;
};

// Step Step (0..3) of the rows at byte `at` of the tiles t: the first
// tile's first 16 pixels, or the end of tile Step - 1 with the start of
// tile Step.
template <int Step>
inline Pixels16 joinedstep(const std::array<const uint8_t*, kJoinedTiles>& t, long at) {
  if constexpr (Step == 0) return load16(t[0] + at);
  else return jointiles<4 * Step>(t[Step - 1] + at, t[Step] + at);
}

// The pixels a step of source s and key key leaves at `to`.
template <RowKind Kind>
inline Pixels16 stepresult(Pixels16 s, Pixels16 key, const uint8_t* to) {
  if constexpr (Kind == RowKind::copy) return s;
  else if constexpr (Kind == RowKind::overlayself) return overlay16<true>(s, s, load16(to));
  else return overlay16<false>(s, key, load16(to));
}

template <RowKind Kind, int Step>
inline void drawjoined(const JoinedTiles& j, long at, uint8_t* d) {
  uint8_t* to = d + Step * kVector;
  const Pixels16 key = Kind == RowKind::overlaymask ? joinedstep<Step>(j.keys, at) : Pixels16{};
  store16(to, stepresult<Kind>(joinedstep<Step>(j.pixels, at), key, to));
}

// Rows of Count joined tiles drawn from d on. One offset walks all the tiles
// down, so that the row step is a single addition.
template <RowKind Kind, int Count>
void jointilerows(const JoinedTiles& j, int spitch, uint8_t* d, int dpitch, int rows) {
  // The last step is read first, as it overlaps the step before it when
  // there are fewer than four tiles.
  constexpr int last = Count * kTileSize - kVector, lastfrom = kTileSize - kVector;
  const long end = static_cast<long>(rows) * spitch;
  for (long at = 0; at < end; at += spitch, d += dpitch) {
    const Pixels16 lastkey =
        Kind == RowKind::overlaymask ? load16(j.keys[Count - 1] + at + lastfrom) : Pixels16{};
    const Pixels16 tail = stepresult<Kind>(load16(j.pixels[Count - 1] + at + lastfrom), lastkey, d + last);
    drawjoined<Kind, 0>(j, at, d);
    drawjoined<Kind, 1>(j, at, d);
    if constexpr (Count >= 3) drawjoined<Kind, 2>(j, at, d);
    if constexpr (Count >= 4) drawjoined<Kind, 3>(j, at, d);
    store16(d + last, tail);
  }
}

// The number of drawn tiles from tiles[k] on, at most kJoinedTiles.
inline int drawnrun(const int16_t* tiles, int k, int count) {
  int run = 0;
  while (run < kJoinedTiles && k + run < count && tiles[k + run] >= 0) ++run;
  return run;
}
#endif

// A row of tiles side by side, tile k from tiles[k] (none when negative),
// rows firstrow.. of each; runs of two to four drawn tiles go together.
template <RowKind Kind>
void plaintilerow(const uint8_t* strip, const uint8_t* keys, int spitch, const int16_t* tiles, int count,
                  int firstrow, int rows, uint8_t* d, int dpitch) {
  const long tilebytes = static_cast<long>(kTileSize) * spitch, skip = static_cast<long>(firstrow) * spitch;
  const auto from = [&](int k) { return tiles[k] * tilebytes + skip; };
  for (int k = 0; k < count;) {
#if defined(__x86_64__) && defined(__GNUC__)
    const int run = drawnrun(tiles, k, count);
    if (run >= 2) {
      JoinedTiles j{};
      for (int i = 0; i < run; ++i) {
        j.pixels[static_cast<size_t>(i)] = strip + from(k + i);
        j.keys[static_cast<size_t>(i)] = keys + from(k + i);
      }
      if (run == 4) jointilerows<Kind, 4>(j, spitch, d, dpitch, rows);
      else if (run == 3) jointilerows<Kind, 3>(j, spitch, d, dpitch, rows);
      else jointilerows<Kind, 2>(j, spitch, d, dpitch, rows);
      k += run;
      d += run * kTileSize;
      continue;
    }
#endif
    if (tiles[k] >= 0) {
      const uint8_t* s = strip + from(k);
      const uint8_t* key = keys + from(k);
      uint8_t* to = d;
      for (int r = 0; r < rows; ++r, s += spitch, key += spitch, to += dpitch) tilerow<Kind>(s, key, to);
    }
    ++k;
    d += kTileSize;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
template <RowKind Kind>
[[gnu::target("avx512bw,avx512vl")]] void maskedtilerow(const uint8_t* strip, const uint8_t* keys, int spitch,
                                                        const int16_t* tiles, int count, int firstrow, int rows,
                                                        uint8_t* d, int dpitch) {
  const long tilebytes = static_cast<long>(kTileSize) * spitch, skip = static_cast<long>(firstrow) * spitch;
  for (int k = 0; k < count; ++k, d += kTileSize) {
    if (tiles[k] < 0) continue;
    const long from = tiles[k] * tilebytes + skip;
    maskedtile<Kind>(strip + from, keys + from, spitch, d, dpitch, rows);
  }
}
#endif

template <RowKind Kind>
TileRowBlitter besttilerowblitter() {
#if defined(__x86_64__) && defined(__GNUC__)
  if (havemaskedstores()) return maskedtilerow<Kind>;
#endif
  return plaintilerow<Kind>;
}

template <RowKind Kind>
RowBlitter bestrowblitter() {
#if defined(__x86_64__) && defined(__GNUC__)
  if (havemaskedstores()) return maskedrows<Kind>;
#endif
  return plainrows<Kind>;
}

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Whether rows of n bytes from a, pitch apitch, meet those from b.
bool spansmeet(const uint8_t* a, long apitch, const uint8_t* b, long bpitch, int n, int rows) {
  if (!a || !b || n <= 0 || rows <= 0) return false;
  const uintptr_t a0 = address(a), a1 = a0 + static_cast<uintptr_t>((rows - 1) * apitch + n);
  const uintptr_t b0 = address(b), b1 = b0 + static_cast<uintptr_t>((rows - 1) * bpitch + n);
  return a0 < b1 && b0 < a1;
}

// Whether a rectangle of src (rows of n bytes from byte srcoffset) and one
// of dest share memory, mask included.
bool blitoverlaps(const Frame& src, const Frame& dest, int srcoffset, int sx, int sy, int n, int rows) {
  uint8_t* d = dest.img + static_cast<long>(sy) * dest.pitch + sx;
  if (spansmeet(src.img + srcoffset, src.pitch, d, dest.pitch, n, rows)) return true;
  return src.msk && spansmeet(src.msk + srcoffset, src.pitch, d, dest.pitch, n, rows);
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

// Each source pixel's colour zoom times side by side, written straight into
// all zoom rows of the output: no row is read back to be copied. At zoom 2
// and 4 the colour table is widened first, so that a pixel is one load of its
// repeated colour.
template <int Zoom>
struct RepeatedColours {
  using Repeat = std::array<uint32_t, Zoom>;
  explicit RepeatedColours(const uint32_t* colours) {
    for (size_t i = 0; i < table.size(); ++i) table[i].fill(colours[i]);
  }
  alignas(16) std::array<Repeat, 256> table;
};

// The pixels of source pixel x and on, as the scalar tail of a row writes them.
template <int Zoom>
inline void enlargepixels32(const uint8_t* s, int from, int w, uint32_t* out, long pitch, const uint32_t* colours) {
  for (int x = from; x < w; ++x) {
    const uint32_t v = colours[s[x]];
    for (int k = 0; k < Zoom; ++k)
      for (int j = 0; j < Zoom; ++j) out[k * pitch + static_cast<long>(x) * Zoom + j] = v;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Four 32-bit pixels at out + x in each of the Zoom rows.
template <int Zoom>
inline void storerows(uint32_t* out, long pitch, long x, __m128i v) {
  for (int k = 0; k < Zoom; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k * pitch + x), v);
}

inline __m128i fourcolours(const uint8_t* s, const uint32_t* colours) {
  return _mm_setr_epi32(static_cast<int>(colours[s[0]]), static_cast<int>(colours[s[1]]),
                        static_cast<int>(colours[s[2]]), static_cast<int>(colours[s[3]]));
}

template <int Zoom>
void enlargerow32(const uint8_t* s, int w, uint32_t* out, long pitch, const uint32_t* colours,
                  const RepeatedColours<Zoom>* repeated) {
  int x = 0;
  if constexpr (Zoom == 1) {
    for (; x + 4 <= w; x += 4) storerows<1>(out, pitch, x, fourcolours(s + x, colours));
  } else if constexpr (Zoom == 2) {
    const auto& t = repeated->table;
    for (; x + 2 <= w; x += 2) {
      const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t[s[x]].data()));
      const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t[s[x + 1]].data()));
      storerows<2>(out, pitch, 2L * x, _mm_unpacklo_epi64(a, b));
    }
  } else if constexpr (Zoom == 3) {
    // Pixels a b c d become a a a b, b b c c, c d d d.
    for (; x + 4 <= w; x += 4) {
      const __m128i v = fourcolours(s + x, colours);
      storerows<3>(out, pitch, 3L * x, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 0, 0)));
      storerows<3>(out, pitch, 3L * x + 4, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 1, 1)));
      storerows<3>(out, pitch, 3L * x + 8, _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 2)));
    }
  } else {
    const auto& t = repeated->table;
    for (; x < w; ++x)
      storerows<4>(out, pitch, 4L * x, _mm_load_si128(reinterpret_cast<const __m128i*>(t[s[x]].data())));
  }
  enlargepixels32<Zoom>(s, x, w, out, pitch, colours);
}
#else
template <int Zoom>
void enlargerow32(const uint8_t* s, int w, uint32_t* out, long pitch, const uint32_t* colours,
                  const RepeatedColours<Zoom>*) {
  enlargepixels32<Zoom>(s, 0, w, out, pitch, colours);
}
#endif

template <int Zoom>
void enlarge32(const uint8_t* src, uint32_t* dest, int w, int h, int pitch, const uint32_t* colours) {
  constexpr bool widened = Zoom == 2 || Zoom == 4;
  std::optional<RepeatedColours<Zoom>> repeated;
  if constexpr (widened) repeated.emplace(colours);
  for (int y = 0; y < h; ++y)
    enlargerow32<Zoom>(src + static_cast<long>(y) * w, w, dest + static_cast<long>(y) * Zoom * pitch, pitch, colours,
                       repeated ? &*repeated : nullptr);
}

#if defined(__x86_64__) && defined(__GNUC__)
bool widevectorsallowed = true;

bool havewidevectors() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
  }();
  return have && widevectorsallowed;
}

// Lane j of output vector part takes colour (8 part + j) / Zoom of the eight.
template <int Zoom>
[[gnu::target("avx2")]] inline __m256i spreadlanes(int part) {
  alignas(32) int32_t lanes[8];
  for (int j = 0; j < 8; ++j) lanes[j] = (8 * part + j) / Zoom;
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
}

// Eight loads beat the processor's gather, which is slow on some of them.
[[gnu::target("avx2")]] inline __m256i eightcolours(const uint8_t* s, const uint32_t* colours) {
  auto c = [&](int i) { return static_cast<int>(colours[s[i]]); };
  return _mm256_setr_epi32(c(0), c(1), c(2), c(3), c(4), c(5), c(6), c(7));
}

// With 32-byte vectors: the colours of eight source pixels, spread by Zoom
// lane permutations over their 8 Zoom output pixels, each vector stored into
// all Zoom rows; half the stores of the 16-byte form.
template <int Zoom>
[[gnu::target("avx2")]] void enlargewide32(const uint8_t* src, uint32_t* dest, int w, int h, int pitch,
                                           const uint32_t* colours) {
  __m256i spread[Zoom];
  for (int part = 0; part < Zoom; ++part) spread[part] = spreadlanes<Zoom>(part);
  const int whole = w / 8 * 8;
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = src + static_cast<long>(y) * w;
    uint32_t* out = dest + static_cast<long>(y) * Zoom * pitch;
    for (int x = 0; x < whole; x += 8) {
      const __m256i eight = eightcolours(s + x, colours);
      for (int part = 0; part < Zoom; ++part) {
        const __m256i v = Zoom == 1 ? eight : _mm256_permutevar8x32_epi32(eight, spread[part]);
        for (int k = 0; k < Zoom; ++k)
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k * static_cast<long>(pitch) + Zoom * x + 8 * part), v);
      }
    }
    enlargepixels32<Zoom>(s, whole, w, out, pitch, colours);
  }
}
#endif

template <int Zoom>
void bestenlarge32(const uint8_t* src, uint32_t* dest, int w, int h, int pitch, const uint32_t* colours) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (havewidevectors()) {
    enlargewide32<Zoom>(src, dest, w, h, pitch, colours);
    return;
  }
#endif
  enlarge32<Zoom>(src, dest, w, h, pitch, colours);
}

}  // namespace

void blitclippedreference(const Frame& src, Frame& dest, const uint8_t* map, int srcoffset, int sx, int sy,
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

void blitclipped(const Frame& src, Frame& dest, const uint8_t* map, int srcoffset, int sx, int sy, int ex,
                 int ey, bool trans) {
  if (ex < sx || ey < sy) return;
  const int n = ex - sx + 1, rows = ey - sy + 1;
  if (blitoverlaps(src, dest, srcoffset, sx, sy, n, rows)) {
    blitclippedreference(src, dest, map, srcoffset, sx, sy, ex, ey, trans);
    return;
  }
  const uint8_t* s = src.img + srcoffset;
  const uint8_t* key = (src.msk ? src.msk : src.img) + srcoffset;
  uint8_t* d = dest.img + static_cast<long>(sy) * dest.pitch + sx;
  if (map) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (shufflemaprows(s, key, src.pitch, d, dest.pitch, n, rows, map, trans)) return;
#endif
    maprows(s, key, src.pitch, d, dest.pitch, n, rows, map, trans);
  } else
    rowblitter(trans, src.msk != nullptr)(s, key, src.pitch, d, dest.pitch, n, rows);
}

TileRowBlitter tilerowblitter(bool trans, bool masked) {
  if (!trans) return besttilerowblitter<RowKind::copy>();
  return masked ? besttilerowblitter<RowKind::overlaymask>() : besttilerowblitter<RowKind::overlayself>();
}

RowBlitter rowblitter(bool trans, bool masked) {
  if (!trans) return bestrowblitter<RowKind::copy>();
  return masked ? bestrowblitter<RowKind::overlaymask>() : bestrowblitter<RowKind::overlayself>();
}

bool blitusemaskedstores(bool allow) {
#if defined(__x86_64__) && defined(__GNUC__)
  maskedstoresallowed = allow;
  return havemaskedstores();
#else
  (void)allow;
  return false;
#endif
}

bool blitusebyteshuffle(bool allow) {
#if defined(__x86_64__) && defined(__GNUC__)
  byteshuffleallowed = allow;
  return havebyteshuffle();
#else
  (void)allow;
  return false;
#endif
}

template <RowKind Kind>
WindowBlitter bestwindowblitter() {
#if defined(__x86_64__) && defined(__GNUC__)
  if (havemaskedstores()) return nullptr;
#endif
  return windowrows<Kind>;
}

WindowBlitter windowblitter(bool trans, bool masked) {
  if (!trans) return bestwindowblitter<RowKind::copy>();
  return masked ? bestwindowblitter<RowKind::overlaymask>() : bestwindowblitter<RowKind::overlayself>();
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

bool enlargeusewidevectors(bool allow) {
#if defined(__x86_64__) && defined(__GNUC__)
  widevectorsallowed = allow;
  return havewidevectors();
#else
  (void)allow;
  return false;
#endif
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
  switch (zoom) {
    case 1: bestenlarge32<1>(src, dest, w, h, pitch, colours); break;
    case 2: bestenlarge32<2>(src, dest, w, h, pitch, colours); break;
    case 3: bestenlarge32<3>(src, dest, w, h, pitch, colours); break;
    case 4: bestenlarge32<4>(src, dest, w, h, pitch, colours); break;
    default: return;
  }
  if (smooth == 1 && (zoom == 2 || zoom == 3)) smoothpage(dest, w * zoom, h * zoom, pitch, zoom);
}
