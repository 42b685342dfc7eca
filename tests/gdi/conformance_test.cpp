// Every drawing case of the fixtures, rendered by the rasterizer, must match
// its reference image pixel for pixel: the reference platform's images in
// gdi-cases/, and in gdi-approved/ images checked by eye where that platform
// draws a picture of its own (the folder's README says which and why).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "case_render.h"

namespace {

namespace fs = std::filesystem;

// "folder/name" of every case.
std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const char* folder : {"gdi-cases", "gdi-approved"}) {
    const fs::path dir = fs::path(TESSELO_FIXTURES) / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".case")
        names.push_back(std::string(folder) + "/" + entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Test names: a case's own name, approved ones marked as such.
std::string TestName(std::string param) {
  const std::string approved = "gdi-approved/";
  if (param.starts_with(approved)) param = "approved_" + param.substr(approved.size());
  param = param.substr(param.find('/') + 1);
  std::replace(param.begin(), param.end(), '-', '_');
  return param;
}

class GdiCase : public testing::TestWithParam<std::string> {};

TEST_P(GdiCase, MatchesReference) {
  const std::string base = std::string(TESSELO_FIXTURES "/") + GetParam();
  cases::Case c;
  tesselo::image::Image expected, actual;
  std::string error;
  ASSERT_TRUE(cases::LoadCase(base + ".case", c, error)) << error;
  ASSERT_TRUE(tesselo::image::ReadPng(base + ".png", expected, error)) << error;
  ASSERT_TRUE(cases::RenderCase(c, actual, error)) << error;
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);

  int wrong = 0, left = actual.width, top = actual.height, right = -1, bottom = -1;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) {
      size_t i = static_cast<size_t>(y) * actual.width + x;
      if (actual.pixels[i] == expected.pixels[i]) continue;
      ++wrong;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  if (wrong) {
    fs::path out = fs::temp_directory_path() / ("gdi-" + TestName(GetParam()) + ".actual.png");
    tesselo::image::WritePng(out.string(), actual, error);
    ADD_FAILURE() << wrong << " pixels differ within x " << left << ".." << right << ", y " << top
                  << ".." << bottom << "; rendered image: " << out.string();
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GdiCase, testing::ValuesIn(CaseNames()),
                         [](const auto& info) { return TestName(info.param); });

}  // namespace
