/*
 * Offers the move rating on the main window and shows its three marked points as text. The rating
 * and the redraw are callbacks given by the window, both called without a check, so both must be
 * set; the coordinates are read from the workbench at each showing.
 */
#include "tables/ui/suggestion_panel.h"

#include "tables/move_suggestion.h"
#include "toolkit/controls.h"

namespace gowb {

SuggestionPanel::SuggestionPanel(QWidget* c, BoardWorkbench& board, std::function<void()> redraw,
                                 std::function<void()> rate)
    : QObject(c), wb(board), redraw_(std::move(redraw)), rate_(std::move(rate)) {
  Button41 = tk::makeButton(c, "Pok 41", 152, 520, 75, 25, [this] { Button41Click(); });
  Button43 = tk::makeButton(c, "Pok +F2 43", 240, 520, 89, 25, [this] { Button43Click(); });
  // The three points as pairs under the two buttons.
  QLabel** labels[6] = {&Label29, &Label30, &Label32, &Label33, &Label34, &Label35};
  const char* names[6] = {"Label29", "Label30", "Label32", "Label33", "Label34", "Label35"};
  const int lefts[6] = {152, 176, 208, 232, 264, 288};
  for (int k = 0; k < 6; ++k) {
    *labels[k] = tk::makeLabel(c, "00", lefts[k], 552);
    (*labels[k])->setObjectName(names[k]);
  }
  showMarkedPoints();
}

// The order of the labels must follow that of the texts, two coordinates to a point.
void SuggestionPanel::showMarkedPoints() {
  const std::array<std::string, 6> texts = markedPointTexts(wb.markedPoints);
  QLabel* labels[6] = {Label29, Label30, Label32, Label33, Label34, Label35};
  for (int k = 0; k < 6; ++k) labels[k]->setText(QString::fromStdString(texts[k]));
}

void SuggestionPanel::Button41Click() {
  redraw_();
  showMarkedPoints();
}

// The rating comes first, so that the redraw and the labels already show its marked points.
void SuggestionPanel::Button43Click() {
  rate_();
  Button41Click();
}

}  // namespace gowb
