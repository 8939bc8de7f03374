#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "app/FontMapping.h"
#include "app/TForm1.h"

int main(int argc, char* argv[])
{
    wenlark::enableSubpixelText();
    QApplication app(argc, argv);
    wenlark::installFontSubstitutions();
    const QStringList arguments = QApplication::arguments();
    const QString book =
        arguments.size() > 1 && !arguments.at(1).isEmpty() ? QFileInfo(arguments.at(1)).absoluteFilePath() : QString();

    wenlark::TForm1 window(QApplication::applicationDirPath() + QLatin1Char('/'));
    if (const QString problem = window.FormCreate(); !problem.isEmpty()) {
        // The program cannot run without its pictures; nothing but the start count is saved.
        QMessageBox::information(nullptr, QStringLiteral("Wenlark v2.2"), problem);
        return 0;
    }
    window.FormShow(book);
    return app.exec();
}
