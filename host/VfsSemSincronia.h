#pragma once

// A SQLite VFS that writes like the system's but never waits for the disk: its syncs (of the
// files and of the folder after a delete) return at once. The journals and the super-journal of
// a transaction over several attached files are still written, in the same order, before the
// files change; the system's page cache keeps every write when the process dies, so a killed
// process leaves each commit whole or absent in every file. A power loss may lose the last
// commits or damage the base. (Turning syncing off with PRAGMA synchronous = OFF would not do:
// SQLite then commits each attached file on its own, without the super-journal.)

// Registers the VFS once (not as the default) and gives its name, for the "vfs=" of a URI.
const char* registraVfsSemSincronia();

// A SQLite base waits for the disk at every commit (through the system's VFS) only with
// ZERIX_SQLITE_DURAVEL=1 in the environment.
bool gravacaoSqliteDuravel();
