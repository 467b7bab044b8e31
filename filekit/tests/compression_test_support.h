// Streams on real files with the record or compression layer on top.
#pragma once

#include <string>

#include "filekit_test_support.h"

namespace filekittest {

struct TopLayer {
  WORD type = 0;       // QFILESETCOMPRESSION's argument
  WORD lineValue = 0;  // QFILESETTRANSLATION's, 0 for none
};

inline std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out.push_back(char(b));
  return out;
}

class TopLayerStreams : public DriveD {
 protected:
  QFILEHANDLE open(const std::string& content, const TopLayer& layer) {
    hostFile("in.dat", content);
    QFILEHANDLE h = QFILEOPEN("D:\\IN.DAT", 0);
    EXPECT_NE(h, 0);
    apply(h, layer);
    return h;
  }
  QFILEHANDLE create(const TopLayer& layer) {
    QFILEHANDLE h = QFILECREATE("D:\\OUT.DAT", 1);
    EXPECT_NE(h, 0);
    apply(h, layer);
    return h;
  }
  static void apply(QFILEHANDLE h, const TopLayer& layer) {
    if (layer.lineValue) {
      EXPECT_EQ(QFILESETTRANSLATION(h, layer.lineValue, 8), 0);
    }
    if (layer.type) {
      EXPECT_EQ(QFILESETCOMPRESSION(h, layer.type), 0);
    }
  }
  // Everything a caller reads in calls of `size` bytes.
  static std::string drain(QFILEHANDLE h, WORD size) {
    std::string out, buffer(size, '\0');
    for (int calls = 0, n; (n = QFILEREAD(h, buffer.data(), size)) > 0; ++calls) {
      EXPECT_LE(n, int(size));
      out.append(buffer, 0, size_t(n));
      if (calls > 10'000'000) break;
    }
    return out;
  }
  std::string readThrough(const std::string& content, const TopLayer& layer, WORD size = 4096) {
    QFILEHANDLE h = open(content, layer);
    std::string out = drain(h, size);
    char after[2];
    EXPECT_EQ(QFILEREAD(h, after, sizeof after), 0) << "the end stays the end";
    EXPECT_TRUE(QFILECLOSE(h));
    return out;
  }
  // The file that writing `data` in blocks of `block` bytes leaves; the
  // close's result in `closed`.
  std::string writeThrough(const std::string& data, const TopLayer& layer, size_t block = 4096,
                           bool* closed = nullptr) {
    QFILEHANDLE h = create(layer);
    for (size_t i = 0; i < data.size(); i += block) {
      std::string part = data.substr(i, block);
      EXPECT_EQ(QFILEWRITE(h, part.data(), WORD(part.size())), int(part.size())) << "block at " << i;
    }
    bool ok = QFILECLOSE(h);
    if (closed) {
      *closed = ok;
    } else {
      EXPECT_TRUE(ok);
    }
    return hostText("out.dat");
  }
};

}  // namespace filekittest
