// An SDL read stream over a lump, so the mixer can read a song or effect
// straight out of a game's archive.
#include <SDL.h>

#include <memory>

#include "audio/music_sdl.h"
#include "base/lumpindex.h"

namespace {

LumpStream* streamof(SDL_RWops* rw) { return static_cast<LumpStream*>(rw->hidden.unknown.data1); }

int lumpseek(SDL_RWops* rw, int offset, int whence) {
  return static_cast<int>(seeklumpstream(*streamof(rw), offset, whence));
}

int lumpread(SDL_RWops* rw, void* ptr, int size, int maxnum) {
  if (size <= 0 || maxnum <= 0) return 0;
  return static_cast<int>(readlumpstream(*streamof(rw), ptr, size, maxnum));
}

int lumpwrite(SDL_RWops*, const void*, int, int) {
  SDL_SetError("lump streams are read-only");
  return -1;
}

int lumpclose(SDL_RWops* rw) {
  if (!rw) return 0;
  std::unique_ptr<LumpStream> stream(streamof(rw));
  Lump* lump = stream ? stream->lump : nullptr;
  closelumpstream(stream);
  Lump_close(lump);
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

SDL_RWops* lumprwops(Lump* lump) {
  if (!lump) return nullptr;
  std::unique_ptr<LumpStream> stream = openlumpstream(lump);
  if (!stream) return nullptr;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  // The lump stays open, so its data can be read, until the stream closes.
  Lump_open(lump);
  rw->seek = lumpseek;
  rw->read = lumpread;
  rw->write = lumpwrite;
  rw->close = lumpclose;
  rw->hidden.unknown.data1 = stream.release();
  return rw;
}
