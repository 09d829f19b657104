// File locks: who conflicts with whom, waiting, what may stand in the lock file's place, and
// that a lock dies with its process.
#include "platform/FileLock.h"
#include "platform/Exceptions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using plat::FileLock;

// Each case locks the same path through two separate FileLock objects, both with a zero wait, so
// the second attempt answers at once instead of blocking.
TEST(FileLock, ExclusiveExcludesEverythingSharedOnlyExclusive)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("s.trava");
    // Each row gives the first holder's mode, the second asker's mode and whether the second gets
    // the lock; only two shared holders may coexist.
    const struct {
        FileLock::Mode primeiro, segundo;
        bool segundoObtem;
    } casos[] = {
        {FileLock::Exclusive, FileLock::Exclusive, false},
        {FileLock::Exclusive, FileLock::Shared, false},
        {FileLock::Shared, FileLock::Exclusive, false},
        {FileLock::Shared, FileLock::Shared, true},
    };
    for (const auto& c : casos) {
        FileLock a, b;
        ASSERT_TRUE(a.Lock(f, c.primeiro, 0));
        // The streamed mode numbers name the failing row in the gtest output.
        EXPECT_EQ(b.Lock(f, c.segundo, 0), c.segundoObtem) << int(c.primeiro) << int(c.segundo);
        // Both are released before the next row, so a lock left over from this row cannot make the
        // next row's first Lock fail.
        a.Unlock();
        b.Unlock();
        // Released, anyone gets it.
        EXPECT_TRUE(b.Lock(f, FileLock::Exclusive, 0));
    }
}

TEST(FileLock, WaitsTheGivenTimeAndTellsWhoHoldsIt)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("s.trava");
    FileLock dono;
    ASSERT_TRUE(dono.Lock(f, FileLock::Exclusive, 0));
    dono.WriteOwner("processo 42");
    FileLock outro;
    QElapsedTimer t;
    t.start();
    // A 300 ms wait against an exclusive holder must fail after about that long: 280 leaves room
    // for timer slack, and 3000 catches a wait that ignores the timeout.
    EXPECT_FALSE(outro.Lock(f, FileLock::Exclusive, 300));
    EXPECT_GE(t.elapsed(), 280);
    EXPECT_LT(t.elapsed(), 3000);
    // ReadOwner is static and reads the text WriteOwner stored while dono still holds the lock, so
    // a blocked caller can learn who holds it.
    EXPECT_EQ(FileLock::ReadOwner(f), QByteArray("processo 42"));
}

TEST(FileLock, SharedBecomesExclusiveOnlyWhenAlone)
{
    QTemporaryDir dir;
    const QString f = dir.filePath(".em-uso");
    FileLock a, b;
    ASSERT_TRUE(a.Lock(f, FileLock::Shared, 0));
    // Alone, a shared holder may upgrade and downgrade; once b also holds the lock shared, the
    // upgrade is refused rather than waited for.
    EXPECT_TRUE(a.Convert(FileLock::Exclusive));
    EXPECT_TRUE(a.Convert(FileLock::Shared));
    ASSERT_TRUE(b.Lock(f, FileLock::Shared, 0));
    EXPECT_FALSE(a.Convert(FileLock::Exclusive));
}

TEST(FileLock, ALinkOrAFifoInTheLocksPlaceIsRefusedWithoutHanging)
{
    QTemporaryDir dir;
    const QString alvo = dir.filePath("alvo.txt");
    {
        QFile a(alvo);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("conteúdo que não é da trava");
    }
    const QString link = dir.filePath("link.trava");
    ASSERT_TRUE(QFile::link(alvo, link));
    FileLock l;
    // The lock path is a symbolic link to an ordinary file; Lock must throw, and the read below
    // checks that the target's bytes were not changed.
    EXPECT_THROW(l.Lock(link, FileLock::Exclusive, 0), plat::Exception);
    QFile a(alvo);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("conteúdo que não é da trava"));

    const QString fifo = dir.filePath("fifo.trava");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // Opening a FIFO can block until the other end opens; the expectation is an exception at once,
    // and l is left unlocked.
    EXPECT_THROW(l.Lock(fifo, FileLock::Exclusive, 0), plat::Exception);
    EXPECT_FALSE(l.Locked());
}

TEST(FileLock, ALockDiesWithItsProcess)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("s.trava");
    int fim[2];
    // The pipe lets the child report that it holds the lock before the parent tries, so the parent
    // never races the child's Lock call.
    ASSERT_EQ(::pipe(fim), 0);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    // Child: takes the lock, writes 'y' or 'n' into the pipe, then sleeps until killed, so it
    // never calls Unlock.
    if (filho == 0) {
        FileLock l;
        const bool ok = l.Lock(f, FileLock::Exclusive, 0);
        char c = ok ? 'y' : 'n';
        [[maybe_unused]] auto w = ::write(fim[1], &c, 1);
        ::pause();   // killed while it holds the lock
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(fim[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    FileLock eu;
    // While the child lives, another process holds the lock, so this attempt fails.
    EXPECT_FALSE(eu.Lock(f, FileLock::Exclusive, 0));
    ::kill(filho, SIGKILL);
    ::waitpid(filho, nullptr, 0);
    // After SIGKILL and waitpid the lock is free again; the 2000 ms wait only covers scheduling
    // delay.
    EXPECT_TRUE(eu.Lock(f, FileLock::Exclusive, 2000));
    ::close(fim[0]);
    ::close(fim[1]);
}
