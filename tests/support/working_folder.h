// A fresh temporary folder as the working folder of one window test: the program reads and
// writes its files there, and the earlier working folder comes back when this goes.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace gowb::test {

class WorkingFolder {
 public:
  WorkingFolder() : old_(QDir::currentPath()) {
    entered_ = dir_.isValid() && QDir::setCurrent(dir_.path());
  }
  ~WorkingFolder() { QDir::setCurrent(old_); }  // before the folder itself is removed
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  bool isValid() const { return dir_.isValid(); }  // the folder was made
  bool entered() const { return entered_; }        // and is the working folder
  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
  QString old_;
  bool entered_ = false;
};

// Makes `folder` a fresh working folder; true when it was made and entered.
inline bool enterFreshFolder(std::unique_ptr<WorkingFolder>& folder) {
  folder = std::make_unique<WorkingFolder>();
  return folder->isValid() && folder->entered();
}

}  // namespace gowb::test
