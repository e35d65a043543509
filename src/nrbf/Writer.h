#pragma once
// Writes an object graph as one MS-NRBF stream, record for record as a .NET
// BinaryFormatter lays it out: objects in breadth-first order from the root,
// libraries on first use, class metadata once per class, ids handed out the
// way the formatter does, strings inline on first sight and referred to
// after, runs of null array items collapsed.

#include <cstdint>
#include <vector>

#include "nrbf/Graph.h"

namespace zaz::nrbf {

std::vector<std::uint8_t> Write(const OutClass& root);

}  // namespace zaz::nrbf
