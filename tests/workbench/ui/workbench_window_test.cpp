// The hidden tree workbench on the third window: its controls exist under their design names,
// nothing of it shows (also after commands that set node controls visible), its warnings pass
// through the UI seam, and the calculator beside it still computes as before.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/form3.h"
#include "toolkit/ui_seam.h"

using namespace gowb;

class WorkbenchWindowTest : public QObject {
  Q_OBJECT

  tk::ScriptedUi ui_;
  QTemporaryDir dir_;  // the workbench's files go here
  ProgramState* st_ = nullptr;
  TForm3* form_ = nullptr;
  TreeWorkbench* wb() { return form_->workbench; }

  void checkAllHidden() {
    for (QWidget* w : wb()->controls()) QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
  }

 private slots:
  void init() {
    st_ = new ProgramState();
    st_->workbench.folder = dir_.path().toStdString();
    form_ = new TForm3(*st_, ui_);
    form_->show();
  }

  void cleanup() {
    delete form_;
    delete st_;
  }

  void controlsExistUnderTheirNamesAndAreHidden() {
    QVERIFY(form_->isVisible());
    QStringList names;
    for (int i = 1; i <= 63; ++i) names << QString("Edit%1").arg(i);
    names << "Label18";
    for (int i = 20; i <= 81; ++i) names << QString("Label%1").arg(i);
    for (int i = 64; i <= 83; ++i) names << QString("Edit%1").arg(i);
    names << "Label1" << "Label5" << "Label170" << "Label207" << "ListBox1" << "UpDown1" << "UpDown3";
    for (const QString& name : names) {
      auto* w = form_->findChild<QWidget*>(name);
      QVERIFY2(w, qPrintable(name));
      QVERIFY2(!w->isVisible(), qPrintable(name));
    }
    // The count labels of picture nodes 0 .. 6 in their order.
    const QStringList counts = {"Label1", "Label5", "Label4", "Label6", "Label7", "Label9", "Label8"};
    for (int k = 0; k < 7; ++k) QCOMPARE(wb()->countLabels[k]->objectName(), counts[k]);
    for (const char* caption : {"0=0^1 26", "R+ 0*1", "+ 0 57", "- 0 29", "trin -> tRR 52", "w tR 24", "r tR 77",
                                "x53", "nah ttes 18", "SR 22", "R31", "ZANESTI", "11-", "treein=tree+TT0", "w83"})
      QVERIFY2(wb()->button(caption), caption);
    QVERIFY(wb()->button("+", 1));
    checkAllHidden();
  }

  void commandsFillTheHiddenPictureAndWarnThroughTheSeam() {
    // Tree "4" drawn from the start node 1 (Edit76 shows "1" by design).
    wb()->button("4", 1)->click();
    QCOMPARE(wb()->nodeEdits[0]->text(), QString("2"));
    QCOMPARE(wb()->nodeEdits[2]->text(), QString("Y"));
    QVERIFY(!wb()->nodeEdits[2]->isHidden());  // its own flag is set, the group box keeps it unseen
    QVERIFY(wb()->nodeEdits[20]->isHidden());
    checkAllHidden();

    // With 16 bits "SR 22" and "R31" warn; "ZANESTI" warns while treein is empty.
    wb()->button("SR 22")->click();
    wb()->button("R31")->click();
    st_->workbench.treein.fill(0);
    wb()->button("ZANESTI")->click();
    QCOMPARE(ui_.log, (QStringList{"message Warning: RARz+1<22", "message Warning: RARz+1<22",
                                   "message Warning: tree=0"}));

    // Edits store into the state: Edit73 / Edit74 are i0 / i1, Edit64 sets RAZz to the number + 1.
    form_->findChild<QLineEdit*>("Edit73")->setText("3");
    form_->findChild<QLineEdit*>("Edit64")->setText("31");
    QCOMPARE(st_->workbench.i0, 3);
    QCOMPARE(st_->tables.nCol, 32);
    wb()->Nsqrt1Click();
    QCOMPARE(st_->tables.nra, 16);
    QCOMPARE(form_->findChild<QLineEdit*>("Edit64")->text(), QString("8"));
    QCOMPARE(wb()->ListBox1->model()->rowCount(), 16);
    QCOMPARE(wb()->ListBox1->model()->index(7, 0).data().toString(), QString("7   1   11101000"));
    checkAllHidden();
  }

  // A refused command says why; a later command that succeeds clears that line.
  void aLaterSuccessClearsAnEarlierRefusal() {
    auto* i0 = form_->findChild<QLineEdit*>("Edit73");
    i0->setText("999");
    wb()->r1Click();
    QVERIFY(wb()->status->text().contains("i0 = 999"));
    i0->setText("3");
    wb()->r1Click();
    QCOMPARE(wb()->status->text(), QString());
  }

  void calculatorStillComputes() {
    ZhegalkinCalculator* c = form_->calculator;
    QVERIFY(c->Image1->isVisible());
    QVERIFY(!c->Button99->isEnabled());
    // f = X1: only row-odd values 1; the coefficients then hold monomial 1 only.
    c->RichEdit3->setPlainText("0\n1\n0\n1\n0\n1\n0\n1\n0\n1\n0\n1\n0\n1\n0\n1\n");
    QVERIFY(c->Button99->isEnabled());
    QTest::mouseClick(c->Button99, Qt::LeftButton);
    QCOMPARE(c->RichEdit4->line(0), QString("0"));
    QCOMPARE(c->RichEdit4->line(1), QString("1"));
    for (int k = 2; k < 16; ++k) QCOMPARE(c->RichEdit4->line(k), QString("0"));
    QVERIFY(!c->Button99->isEnabled());
    checkAllHidden();
  }
};

QTEST_MAIN(WorkbenchWindowTest)
#include "workbench_window_test.moc"
