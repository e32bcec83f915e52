/*
 * Converts both ways by walking the buttons in order, so a round trip sorts the letters and drops
 * repeats: "KAA" comes back as "AK".
 */
#include "window/category_letters.h"

namespace sorvane {

QString ChosenCategories(const ButtonStates& pressed) {
  QString letters;
  for (int button = 1; button <= kCategoryCount; ++button) {
    if (pressed[button - 1]) letters += CategoryLetter(button);
  }
  return letters;
}

ButtonStates PressedButtonsOf(const QString& letters) {
  ButtonStates pressed{};
  for (int button = 1; button <= kCategoryCount; ++button) {
    pressed[button - 1] = letters.contains(CategoryLetter(button));
  }
  return pressed;
}

}  // namespace sorvane
