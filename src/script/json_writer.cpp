/*
 * Appends JSON text to the caller's string as the calls come in, without building a tree. Every
 * value passes through Separate, which decides on a comma from first_, one flag per open object or
 * array, and from afterKey_. Each Begin call needs its matching End call, and inside an object
 * each Key must be followed by one value.
 */
#include "script/json_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/utf8.h"

void TJsonWriter::Separate() {
  // A value after its key takes no comma, since the key already placed it.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

void TJsonWriter::BeginObject() {
  // Separate comes before the push, because the comma belongs to the enclosing level.
  Separate();
  out_ += '{';
  first_.push_back(true);
}

void TJsonWriter::EndObject() {
  first_.pop_back();
  out_ += '}';
}

void TJsonWriter::BeginArray() {
  Separate();
  out_ += '[';
  first_.push_back(true);
}

void TJsonWriter::EndArray() {
  first_.pop_back();
  out_ += ']';
}

void TJsonWriter::Key(std::string_view key) {
  String(key);
  out_ += ':';
  // Set only after String, which would otherwise use up the flag for the key itself.
  afterKey_ = true;
}

void TJsonWriter::Int(int64_t v) {
  Separate();
  out_ += std::to_string(v);
}

void TJsonWriter::Float(float v) {
  // Null calls Separate itself, so it must be reached before the call below.
  if (!std::isfinite(v)) return Null();
  Separate();
  char buf[32];
  // The fewest digits that read back as the same single.
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  out_ += buf;
}

void TJsonWriter::Double(double v) {
  if (!std::isfinite(v)) return Null();
  Separate();
  char buf[40];
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  out_ += buf;
}

void TJsonWriter::Bool(bool v) {
  Separate();
  out_ += v ? "true" : "false";
}

void TJsonWriter::Null() {
  Separate();
  out_ += "null";
}

void TJsonWriter::String(std::string_view v) {
  Separate();
  out_ += '"';
  size_t i = 0;
  while (i < v.size()) {
    const auto c = static_cast<unsigned char>(v[i]);
    if (c == '"' || c == '\\') {
      out_ += '\\';
      out_ += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out_ += buf;
      ++i;
    } else if (c < 0x80) {
      out_ += static_cast<char>(c);
      ++i;
    } else if (const size_t len = platform::Utf8SequenceLength(v, i)) {
      // A well-formed UTF-8 sequence is kept; any other byte is a Latin-1 character.
      out_.append(v.substr(i, len));
      i += len;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out_ += buf;
      ++i;
    }
  }
  out_ += '"';
}
