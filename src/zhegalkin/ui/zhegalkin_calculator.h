// The visible part of the third window: the Zhegalkin polynomial calculator's controls at their
// design places, and the four operations the user sets off. Every operation runs the core
// (zhegalkin/zhegalkin.h) on the program's ZhegalkinState and this window's ZhegalkinView, and
// then mirrors the view into the controls.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QStatusBar>
#include <array>
#include <vector>

#include "toolkit/rich_edit.h"
#include "zhegalkin/zhegalkin.h"

namespace gowb {

class ZhegalkinCalculator : public QObject {
  Q_OBJECT
 public:
  // Builds the controls on `client` (the window's client area), in design order: the backdrop
  // lies beneath everything, Panel1 beneath RichEdit3.
  ZhegalkinCalculator(QWidget* client, ZhegalkinState& state);

  ZhegalkinState& state;
  ZhegalkinView view;

  // ---- controls (design names) ----
  QLabel* Image1;
  QLabel* Label124;  // "You can chage!!!"
  QPushButton* Button99;
  QPushButton* Button100;
  QLabel* Label111;
  tk::RichEdit* RichEdit2;  // left truth table
  std::array<QLabel*, ZHEGALKIN_ROWS> leftMarkers;
  QLabel* Label122;  // "f"
  QWidget* Panel1;
  QLabel* Label186;  // "=" inside Panel1
  tk::RichEdit* RichEdit3;  // the f column
  std::array<QLabel*, ZHEGALKIN_ROWS> columnNumbers;
  std::array<tk::RichEdit*, ZHEGALKIN_ROWS> triangleColumns;  // RichEdit5..RichEdit20
  std::array<QLabel*, ZHEGALKIN_ROWS> rightMarkers;
  QLabel* Label123;  // "G(f)"
  tk::RichEdit* RichEdit4;  // the G column
  QLabel* Label126;  // "="
  QLabel* Label120;
  tk::RichEdit* RichEdit1;  // right truth table
  QStatusBar* StatusBar1;

  // ---- operations ----
  void FormShow();        // each showing of the window
  void Button99Click();   // "Make  Zhegalkin polynomial"
  void Button100Click();  // "Make f=G(f)"
  void RichEdit3Change(); // the user changed the f column's text

 private:
  struct Mirrored {
    tk::RichEdit* edit;
    const RichText* text;  // inside `view`
    std::uint32_t writes;  // text->writes when last mirrored
  };
  void buildControls(QWidget* client);
  // Brings every control in line with `view`; rich edits only where code wrote them since.
  void mirror();
  void mirrorText(tk::RichEdit* edit, const RichText& text);
  std::vector<Mirrored> mirrored_;
  bool mirroring_ = false;  // the rich edits' own change events are ours while set
};

}  // namespace gowb
