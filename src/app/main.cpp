#include <QApplication>
#include <QFileInfo>

#include "app/TForm1.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    wenlark::TForm1 window(QApplication::applicationDirPath() + QLatin1Char('/'),
                           arguments.size() > 1 ? QFileInfo(arguments.at(1)).absoluteFilePath() : QString());
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
