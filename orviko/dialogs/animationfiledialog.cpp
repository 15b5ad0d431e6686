#include "orviko/dialogs/animationfiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "orviko/model/resstring.h"
#include "orviko/model/textnumbers.h"
#include "orviko/widgets/messagedialog.h"

namespace {

constexpr const char* kGifExtension = ".gif";

QString qtText(int number) { return QString::fromUtf8(ResString(number).Text()); }

// The folder of the last save, for the next one in the same run.
QString& lastFolder() {
  static QString folder = QDir::homePath();
  return folder;
}

// The dialog's own widgets rather than the desktop's, so that it looks and behaves the same
// everywhere and speaks the program's language. The name gets its extension before anything
// is decided about it, and replacing a file is asked in the program's own message dialog.
class AnimationFileDialog : public QFileDialog {
 public:
  AnimationFileDialog(QWidget* owner, const std::string& seriesName)
      : QFileDialog(owner, qtText(textnumber::kSaveLoopCaption), lastFolder(), qtText(textnumber::kSaveLoopFilter)) {
    setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    setViewMode(QFileDialog::List);  // names only: no column headers outside the program's words
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setLabelText(QFileDialog::LookIn, qtText(textnumber::kLookInLabel));
    setLabelText(QFileDialog::FileName, qtText(textnumber::kFileNameLabel));
    setLabelText(QFileDialog::FileType, qtText(textnumber::kFileTypeLabel));
    setLabelText(QFileDialog::Accept, qtText(textnumber::kSaveButtonText));
    setLabelText(QFileDialog::Reject, qtText(textnumber::kCancelText));
    // A series name is no path, whatever it holds.
    QString offered = QString::fromStdString(WithGifExtension(seriesName));
    selectFile(offered.replace(QLatin1Char('/'), QLatin1Char('_')));
  }

  // The file chosen, with its extension.
  QString Path() const {
    return path_.isEmpty() ? QString::fromStdString(WithGifExtension(selectedFiles().value(0).toStdString())) : path_;
  }

 protected:
  // The dialog itself would take the name as typed; the extension is added here, and the
  // question asked, before the dialog closes on the final name.
  void accept() override {
    const QStringList chosen = selectedFiles();
    // A folder typed in is opened, and names in a folder that is not there are the dialog's
    // own business (the save then reports that it could not write).
    if (chosen.size() != 1 || QFileInfo(chosen.front()).isDir() || !QFileInfo(chosen.front()).dir().exists())
      return QFileDialog::accept();
    const QString named = QString::fromStdString(WithGifExtension(chosen.front().toStdString()));
    if (QFileInfo(named).isFile() && !askToReplace(named)) return;
    path_ = named;
    QDialog::accept();
  }

 private:
  bool askToReplace(const QString& path) {
    const ResString question =
        FormatText(ResString(textnumber::kReplaceFileQuestion).Text(), {path.toStdString().c_str()});
    return MessageDialog(ResString(textnumber::kSaveLoopCaption).Text(), question.Text(), 0, true, this);
  }

  QString path_;
};

}  // namespace

std::string WithGifExtension(const std::string& name) {
  const bool has = QString::fromStdString(name).endsWith(QLatin1String(kGifExtension), Qt::CaseInsensitive);
  return has ? name : name + kGifExtension;
}

std::string AskAnimationFile(QWidget* owner, const std::string& seriesName) {
  AnimationFileDialog dialog(owner, seriesName);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QString path = dialog.Path();
  lastFolder() = QFileInfo(path).absolutePath();
  return path.toStdString();
}
