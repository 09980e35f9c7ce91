// One side of the two-process PostgreSQL test (TwoProcessesKeepTheirSessionsApart),
// started twice by it: opens its own session on the database TAVRO_PG_CHILD_URI
// names (the environment, so no connection text shows in a process list),
// writes its state for TAVRO_PG_CHILD_TAG, says "ready", waits for a line, then
// prints what its session sees and rolls back.
#include <QString>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "host/host_session.h"

int main()
{
    const char* uri = std::getenv("TAVRO_PG_CHILD_URI");
    const char* tagText = std::getenv("TAVRO_PG_CHILD_TAG");
    if (!uri || !tagText) {
        std::cerr << "TAVRO_PG_CHILD_URI and TAVRO_PG_CHILD_TAG must be set\n";
        return 2;
    }
    using namespace tavro::host::testing;
    try {
        const int tag = std::atoi(tagText);
        HostSession s(QString::fromUtf8(uri));
        writeSessionState(s, tag);
        std::cout << "ready" << std::endl;
        std::string go;
        std::getline(std::cin, go);
        const SessionView v = viewOf(s);
        s.exec(QStringLiteral("delete tavro.tavro_session where name like '*BDE*%'"));
        s.database.rollback();
        std::cout << "empresa=" << v.empresa.join(',').toStdString() << "\n"
                  << "bde=" << v.bde.join(',').toStdString() << "\n"
                  << "clausula=" << v.clausula.join(',').toStdString() << "\n"
                  << "pending=" << v.pending.join(',').toStdString() << "\n"
                  << "done" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
