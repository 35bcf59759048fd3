// The shared library is the whole of qmz_core; the version script decides
// which of its symbols leave it.
