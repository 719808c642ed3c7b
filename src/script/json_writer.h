#pragma once
// A small streaming JSON writer: commas and nesting are tracked, strings are
// escaped, and numbers are printed so that reading them back gives the same value.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TJsonWriter {
 public:
  explicit TJsonWriter(std::string& out) : out_(out) {}

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The key of the next value inside an object.
  void Key(std::string_view key);

  void Int(int64_t v);
  // Shortest text that reads back as the same single or double; null when not finite.
  void Float(float v);
  void Double(double v);
  void Bool(bool v);
  // A JSON string; bytes that are no UTF-8 are taken as Latin-1 characters.
  void String(std::string_view v);
  void Null();

 private:
  void Separate();
  std::string& out_;
  std::vector<bool> first_;
  bool afterKey_ = false;
};
