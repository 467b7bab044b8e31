// The compression layer of a stream, on top of the character-set layer.
#pragma once

#include "streams/stream.h"

namespace filekit::compression {

const StreamLayer* compressionLayer();

}  // namespace filekit::compression
