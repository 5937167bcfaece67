#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillet");
    QMainWindow window;
    window.setWindowTitle("Quillet");
    window.resize(800, 600);
    window.show();
    return app.exec();
}
