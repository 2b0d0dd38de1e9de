// Names parameterised test cases after the `what` text of their case, with every
// character that may not appear in a test name turned into '_'.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>

struct SCaseName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& info) const {
    std::string name = info.param.what;
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c)))
        c = '_';
    return name;
  }
};
