// A data set laid out in a scratch folder for the store's tests, and helpers to look at it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "support/TestSupport.h"

namespace tb::test {

class StoreTest : public ::testing::Test {
protected:
    ScratchDir dir;
    DataSetFile f;

    void TearDown() override { BinFile::InjectWriteFailureAfter(-1); }

    // An empty data set with case capacity C and variable capacity V.
    void MakeFile(int cases = 100, int vars = 25, bool fixedLayout = false);
    std::vector<std::uint8_t> FileBytes();
    std::int32_t I32At(std::int64_t off);
    std::vector<std::string> Violations();
};

// Appends area 30 at the end of the used file, as the variable writer creates it.
void AddOpenTextArea(DataSetFile& f, int capacity, int dataSize);

// The bytes of a payload of n bytes, derived from a seed so that any mix-up shows.
std::vector<std::uint8_t> Payload(int n, int seed);

}  // namespace tb::test
