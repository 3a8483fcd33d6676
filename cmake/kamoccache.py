# Runs moc through a cache, as ccache does for the compiler: AUTOMOC runs
# moc for every target of a fresh build folder, and in a build whose objects
# all come from ccache that is most of the time left.
#
#   kamoccache.py <source dir> <moc> <cache dir> <moc arguments>...
#
# An entry is found by the moc program, its arguments and the header, then
# checked against the content of every file moc read for it (its dependency
# file). Paths below the source folder are stored relative to it, so clones
# in different folders share entries. Anything but the calls AUTOMOC makes
# runs moc directly.
import hashlib
import json
import os
import sys

VERSION = b"kamoccache 3\n"
ROOT_TOKEN = "@KA_MOC_ROOT@"
# Entries of one header kept in its manifest, newest first.
MAX_ENTRIES = 8
# The cache is trimmed to this size, oldest first, when it grows past it.
MAX_BYTES = int(os.environ.get("KA_MOC_CACHE_MAX_BYTES", 512 * 1024 * 1024))


def run_moc(moc, args):
    os.execv(moc, [moc] + args)


def file_hash(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def file_stat(path):
    # What ccache's inode cache trusts: a file with the same inode, size and
    # times has the same content, so headers of the system are hashed once.
    st = os.stat(path)
    return [st.st_ino, st.st_size, st.st_mtime_ns, st.st_ctime_ns]


def same_file(path, digest, stat):
    if stat is not None and file_stat(path) == stat:
        return True
    return file_hash(path) == digest


def parse(args):
    """The output, input and dependency-file flag of a call AUTOMOC makes,
    or None for any other call."""
    out = None
    inputs = []
    dep_file = False
    i = 0
    while i < len(args):
        arg = args[i]
        if arg == "-o" and i + 1 < len(args):
            out = args[i + 1]
            i += 2
            continue
        if arg == "--include" and i + 1 < len(args):
            i += 2
            continue
        if arg == "--output-dep-file":
            dep_file = True
        elif arg.startswith("@") or arg.startswith("--dep-file"):
            return None
        elif arg.startswith("-D") or arg.startswith("-I") or arg.startswith("-U"):
            if len(arg) == 2:
                return None
        elif arg.startswith("-"):
            # Options that take no value and change the output.
            if arg not in ("--no-notes", "-nn", "--no-warnings", "-nw", "-i", "--ignore-option-clashes"):
                return None
        else:
            inputs.append(arg)
        i += 1
    if out is None or len(inputs) != 1 or not dep_file:
        return None
    return out, inputs[0]


class Paths:
    def __init__(self, root):
        self.root = root.rstrip("/") + "/"

    def normal(self, text):
        text = text.replace(self.root, ROOT_TOKEN + "/")
        # The folder itself, as in -I<root>.
        if text.endswith(self.root[:-1]):
            text = text[: len(text) - len(self.root) + 1] + ROOT_TOKEN
        return text

    def local(self, text):
        return text.replace(ROOT_TOKEN + "/", self.root).replace(ROOT_TOKEN, self.root[:-1])


def read_deps(dep_path):
    """The files a make-style dependency file lists after its target."""
    with open(dep_path, encoding="utf-8") as f:
        text = f.read()
    _, _, rest = text.partition(": ")
    deps = []
    word = ""
    i = 0
    while i < len(rest):
        c = rest[i]
        if c == "\\" and i + 1 < len(rest):
            nxt = rest[i + 1]
            if nxt == "\n":
                i += 2
                if word:
                    deps.append(word)
                    word = ""
                continue
            word += nxt
            i += 2
            continue
        if c in " \t\n":
            if word:
                deps.append(word)
                word = ""
        else:
            word += c
        i += 1
    if word:
        deps.append(word)
    return deps


def count(result):
    # One line a call, for the hit rate of a run (as CCACHE_STATSLOG).
    log = os.environ.get("KA_MOC_CACHE_STATSLOG")
    if log:
        try:
            with open(log, "a") as f:
                f.write(result + "\n")
        except OSError:
            pass


def write_atomic(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = "%s.tmp%d" % (path, os.getpid())
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def trim(cache):
    files = []
    total = 0
    for dirpath, _, names in os.walk(cache):
        for name in names:
            path = os.path.join(dirpath, name)
            try:
                st = os.stat(path)
            except OSError:
                continue
            files.append((st.st_mtime, st.st_size, path))
            total += st.st_size
    if total <= MAX_BYTES:
        return
    files.sort()
    for _, size, path in files:
        if total <= MAX_BYTES * 8 // 10:
            break
        try:
            os.remove(path)
            total -= size
        except OSError:
            pass


def main():
    root, moc, cache = sys.argv[1:4]
    args = sys.argv[4:]
    call = parse(args)
    if call is None or os.environ.get("KA_MOC_CACHE_DISABLE"):
        return run_moc(moc, args)
    out, header = call
    paths = Paths(root)
    cache = os.path.join(cache, "kamoc")

    key = hashlib.sha256(VERSION)
    key.update(moc.encode() + repr(file_stat(moc)).encode())
    for arg in args:
        key.update(paths.normal(os.path.abspath(arg) if arg in (out, header) else arg).encode() + b"\0")
    try:
        key.update(file_hash(header).encode())
    except OSError:
        return run_moc(moc, args)
    key = key.hexdigest()
    manifest_path = os.path.join(cache, "m", key[:2], key)
    dep_path = out + ".d"

    try:
        with open(manifest_path, encoding="utf-8") as f:
            manifest = json.load(f)
    except (OSError, ValueError):
        manifest = []
    for entry in manifest:
        try:
            if all(same_file(paths.local(p), h, s) for p, h, s in entry["deps"]):
                with open(os.path.join(cache, "r", entry["result"][:2], entry["result"]), encoding="utf-8") as f:
                    result = json.load(f)
                break
        except (OSError, KeyError, ValueError, TypeError):
            continue
    else:
        result = None
    if result is not None:
        with open(out, "w", encoding="utf-8") as f:
            f.write(paths.local(result["out"]))
        with open(dep_path, "w", encoding="utf-8") as f:
            f.write(paths.local(result["dep"]))
        sys.stderr.write(paths.local(result["stderr"]))
        os.utime(manifest_path)
        count("hit")
        return 0

    import subprocess  # only on a miss: it takes long to load

    proc = subprocess.run([moc] + args, stderr=subprocess.PIPE)
    sys.stderr.buffer.write(proc.stderr)
    count("miss")
    if proc.returncode != 0:
        return proc.returncode
    try:
        with open(out, encoding="utf-8") as f:
            out_text = f.read()
        with open(dep_path, encoding="utf-8") as f:
            dep_text = f.read()
        stderr_text = proc.stderr.decode("utf-8")
        if any(ROOT_TOKEN in t for t in (out_text, dep_text, stderr_text)):
            return 0
        deps = [[paths.normal(p), file_hash(p), file_stat(p)] for p in read_deps(dep_path)]
    except (OSError, UnicodeDecodeError):
        return 0
    result = {"out": paths.normal(out_text), "dep": paths.normal(dep_text),
              "stderr": paths.normal(stderr_text)}
    data = json.dumps(result).encode()
    result_id = hashlib.sha256(key.encode() + data).hexdigest()
    try:
        write_atomic(os.path.join(cache, "r", result_id[:2], result_id), data)
        manifest = [e for e in manifest if [d[:2] for d in e.get("deps", [])] != [d[:2] for d in deps]]
        manifest.insert(0, {"deps": deps, "result": result_id})
        write_atomic(manifest_path, json.dumps(manifest[:MAX_ENTRIES]).encode())
        if int(result_id[:2], 16) == 0:
            trim(cache)
    except OSError:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
