// Where `ftptool translate` may cut its input into blocks for the buffer
// call. Each call starts from a fresh translation state, so a cut inside a
// character or an escape sequence would spoil that character, and a cut
// inside a Kanji shift would make the rest of the line single bytes. The
// cutter follows the shifts of the input as the engine reads them, cuts
// only between characters, and says what the next block needs in front
// of it to be back in the shift the cut left.
#pragma once

#include <filekit.h>

#include <string>

namespace ftptool {

struct BlockCut {
  size_t end;          // the block ends before this byte
  std::string resume;  // put in front of the next block
};

class BlockCutter {
 public:
  BlockCutter(WORD flags, WORD set);

  // The cut for the block that starts at `start` (after the resume bytes
  // of the cut before): after the last line end within `limit` bytes where
  // no character is open, else the last such place at all, else the first
  // one past the limit (a character or escape is a few bytes at most).
  BlockCut next(const std::string& in, size_t start, size_t limit);

  // Joins the output of consecutive blocks: a block that ended inside a
  // shift of the server's set closed it, and the next opened it again,
  // where one stream would have done neither.
  // Every block's output passes here as `later`, the first one too.
  void join(std::string& earlier, std::string& later);

 private:
  enum class Decoder { Anywhere, ShiftJis, Jis, Euc, DecKanji, Accents };

  // What the engine holds after the bytes read so far.
  struct Place {
    int shift = 0;  // its shift state: 0 single bytes
    int held = 0;   // bytes of a character it holds
    unsigned char first = 0;
    int escape = 0;  // 1 after ESC, 2 after ESC and an intermediate
    unsigned char intermediate = 0;
  };

  void step(Place& p, unsigned char c) const;
  void stepJis(Place& p, unsigned char c) const;
  void stepEuc(Place& p, unsigned char c) const;
  static bool open(const Place& p) { return p.held > 0 || p.escape > 0; }
  std::string resumeFor(const Place& p) const;

  Decoder decoder_ = Decoder::Anywhere;
  std::string close_;   // what the engine sends to leave a shift (sending)
  std::string opened_;  // the last shift the output opened
  Place carried_;       // the place where the last cut was made
};

}  // namespace ftptool
