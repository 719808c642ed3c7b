#pragma once
// The published properties of the carousel, its entries and its scroll bar by
// name: read into JSON and set from text (numbers, Booleans, colours as Windows
// colour values, enumerations by their names, pictures by file).

#include <functional>
#include <string>
#include <vector>

#include "carousel/pictoreel.h"
#include "script/json_writer.h"

struct TProperty {
  std::string name;
  std::function<void(TJsonWriter&)> write;
  // Null for read-only properties; false when the text is no valid value.
  std::function<bool(const std::string&)> set;
  // Null when the dump always shows the property; otherwise whether it shows it now (the
  // viewer's own settings show once they differ from the control's defaults).
  std::function<bool()> dumped;
};

std::vector<TProperty> ControlProperties(TPictoreel& c);
// Settings of the carousel beside its published properties: set like them, but left out of
// the state dump, which shows the published face only.
std::vector<TProperty> ControlSettings(TPictoreel& c);
std::vector<TProperty> ImageProperties(TPictoreelImage& e);
std::vector<TProperty> ScrollBarProperties(TPictoreelScrollBar& b);

// Sets a property of the list; false with a message when the name is unknown, the
// property is read-only or the value is malformed.
bool SetProperty(const std::vector<TProperty>& properties, const std::string& name,
                 const std::string& value, std::string& error);

// Names of the enumeration values, in their order.
const std::vector<std::string>& AnimationModeNames();
const std::vector<std::string>& ThreadStatusNames();
