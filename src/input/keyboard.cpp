// Keys: navigation, Enter zooms, Space flips, typed characters look a caption up.

#include "input/input.h"

// Turns keys into calls of the selection and toggle commands, and typed characters into a caption
// search. KeyDown moves the glow from the old selection to the new one; KeyPress gathers
// TypedPrefix across calls, and most command keys clear it.
void TPictoreelInput::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  const int N = FImages->Count();
  if (N == 0 || !FAllowInteraction) return;
  FImages->Items(CurrentIndex()).ShowGlow = false;
  const int S = CurrentIndex();
  const auto go = [&](int index) { GoToImage(-1, -1, index, true); };
  switch (key) {
    case vk::Return:
      ToggleZoom();
      break;
    case vk::Space:
      ToggleAlternate();
      break;
    case vk::Prior:
      go(S >= 10 ? S - 10 : 0);
      break;
    case vk::Next:
      // With 30 pictures, 18 goes to 28, while 19 and above go to the last, 29.
      go(S < N - 11 ? S + 10 : N - 1);
      break;
    case vk::End:
      go(N - 1);
      break;
    case vk::Home:
      go(0);
      break;
    case vk::Left:
      go(S - 1);
      break;
    case vk::Right:
      go(S + 1);
      break;
    default:
      break;
  }
  switch (key) {
    case vk::Return:
    case vk::Space:
    case vk::End:
    case vk::Home:
    case vk::Left:
    case vk::Right:
      TypedPrefix.clear();
      break;
    default:
      break;
  }
  // Counted again, since a handler run by the command may have emptied the list.
  if (FImages->Count() == 0) return;
  SetSlidePos(IndexToSlidePos(CurrentIndex()));
  FImages->Items(CurrentIndex()).ShowGlow = true;
}

namespace {

std::string UpperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

void TPictoreelInput::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  if (!FAllowInteraction) return;
  const auto code = static_cast<unsigned char>(key);
  // Codes 48 to 122 run from '0' to 'z', with the punctuation between; a space is not added.
  if (code >= 48 && code <= 122) TypedPrefix += key;
  if (code == 8 && !TypedPrefix.empty()) TypedPrefix.pop_back();
  if (!TypedPrefix.empty()) {
    const std::string prefix = UpperAscii(TypedPrefix);
    for (int i = 0; i < FImages->Count(); ++i) {
      if (UpperAscii(FImages->Items(i).Caption()).rfind(prefix, 0) == 0) {
        SelectImage(i);
        return;
      }
    }
  }
  // No caption matched: the whole prefix goes, and the next character starts a new one.
  TypedPrefix.clear();
}
