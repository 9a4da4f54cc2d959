// gui/instance.cpp: the single-instance local socket. The arguments travel as one line of
// NUL-separated UTF-8 texts; the receiver runs inside an event pass like every other action.
#include "gui/instance.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include "engine/interp/settings.h"
#include "gui/app.h"

namespace {
std::function<void(const std::vector<std::string>&)> the_receiver;
QLocalServer* server = nullptr;
// The socket this copy listens on, for an end by a signal, which runs no exit handlers.
char listening_at[4096] = "";
}  // namespace

namespace {

int first_file_argument(int argc, char** argv)
{
    int i = 1;
    while (i < argc && argv[i][0] == '-') ++i;
    return i;
}

std::string absolute(const char* arg)
{
    return QFileInfo(QString::fromLocal8Bit(arg)).absoluteFilePath().toLocal8Bit().toStdString();
}

}  // namespace

std::vector<std::string> file_arguments(int argc, char** argv)
{
    std::vector<std::string> files;
    for (int i = first_file_argument(argc, argv); i < argc; ++i) files.push_back(absolute(argv[i]));
    return files;
}

std::vector<std::string> take_launch_documents(int& argc, char** argv)
{
    if (argc < 2 || std::strncmp(argv[1], "-psn", 4) != 0) return {};
    int first = first_file_argument(argc, argv);
    std::vector<std::string> docs = file_arguments(argc, argv);
    argv[first] = nullptr;
    argc = first;
    return docs;
}

std::string instance_socket_path(const std::string& program)
{
    std::string dir;
    if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) {
        dir = r;
    } else {
        char prefs[504];
        if (get_prefs_path(prefs) == 0) dir = prefs;
        else dir = QDir::tempPath().toStdString();
    }
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir + "/" + program + ".socket";
}

bool hand_to_running_instance(const std::string& program, const std::vector<std::string>& args)
{
    QLocalSocket sock;
    sock.connectToServer(QString::fromStdString(instance_socket_path(program)));
    if (!sock.waitForConnected(500)) return false;
    QByteArray data;
    for (const std::string& a : args) {
        data.append(a.data(), static_cast<qsizetype>(a.size()));
        data.append('\0');
    }
    data.append('\n');
    sock.write(data);
    bool ok = sock.waitForBytesWritten(2000);
    sock.disconnectFromServer();
    return ok;
}

void listen_for_instances(const std::string& program, std::function<void(const std::vector<std::string>&)> receiver)
{
    the_receiver = std::move(receiver);
    if (server) return;
    server = new QLocalServer(NXApp);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const std::string where = instance_socket_path(program);
    // In a user's first session the preferences folder that holds the socket may not be made yet:
    // made now, or no listener could bind and every later start would open windows of its own.
    QDir().mkpath(QFileInfo(QString::fromStdString(where)).absolutePath());
    QString path = QString::fromStdString(where);
    // The engine ends the process with exit(): the socket goes then, so no later start meets it.
    std::atexit([] {
        if (server) server->close();
    });
    if (!server->listen(path)) {
        // A socket left by a copy that died answers nobody: it is replaced.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(200)) return;   // another copy is running
        QLocalServer::removeServer(path);
        if (!server->listen(path)) return;
    }
    std::snprintf(listening_at, sizeof listening_at, "%s", server->fullServerName().toLocal8Bit().constData());
    QObject::connect(server, &QLocalServer::newConnection, [] {
        while (QLocalSocket* c = server->nextPendingConnection()) {
            QObject::connect(c, &QLocalSocket::readyRead, c, [c] {
                if (!c->canReadLine()) return;
                QByteArray line = c->readLine();
                line.chop(1);
                std::vector<std::string> args;
                for (const QByteArray& part : line.split('\0'))
                    if (!part.isEmpty()) args.emplace_back(part.constData(), static_cast<size_t>(part.size()));
                c->disconnectFromServer();
                c->deleteLater();
                if (the_receiver) the_receiver(args);
            });
        }
    });
}

void remove_instance_socket()
{
    if (listening_at[0]) ::unlink(listening_at);
    listening_at[0] = '\0';
}
