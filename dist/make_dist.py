#!/usr/bin/env python3
"""Writes the release folder, everything that runs Quillmere without a compiler and the
sources it was built from, each file the same bytes from the same sources wherever and
whenever it is made, whatever the umask, time zone, locale or version of npm:

    quillmere.html                 the page in one file, to open from disk
    quillmere-web-VERSION.zip      the page as a site folder, for a course server
    quillmere-VERSION.tgz          the Node command, for npm install -g
    quillmere_VERSION_ARCH.deb     the native program, for Debian and Ubuntu
    quillmere-VERSION.tar.gz       the source
    SHA256SUMS

    make_dist.py SOURCE_DIR BUILD_DIR VERSION      (make dist runs it, after building)

Every timestamp is the sources' date (SOURCE_DATE_EPOCH): the last commit's in a git
checkout, and in an unpacked source archive the one it records in .source-date-epoch, so
that the archive makes the same folder again. Every archive lists its files in order with
fixed owners and modes, and nothing records the directories it was made in.
"""
import gzip
import hashlib
import io
import json
import os
import shutil
import subprocess
import sys
import tarfile
import time
import zipfile

source, build, version = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
web, dist = os.path.join(build, "web"), os.path.join(build, "dist")
here = os.path.dirname(os.path.abspath(__file__))
STAMP = ".source-date-epoch"
os.umask(0o022)  # what the files are made with; the archives set their modes themselves


def git(*args):
    return subprocess.run(["git", "-C", source, *args], check=True, capture_output=True).stdout


in_git = os.path.exists(os.path.join(source, ".git"))
# Each tool the release is made with, and the Debian package that has it. Without
# dpkg-shlibdeps or file, CPack still makes a .deb, but one that depends on nothing: a
# different release, so none is made.
TOOLS = {"npm": "npm", "cpack": "cmake", "dpkg": "dpkg", "dpkg-shlibdeps": "dpkg-dev", "file": "file",
         "gzip": "gzip", **({"git": "git"} if in_git else {})}
missing = [tool for tool in TOOLS if shutil.which(tool) is None]
if missing:
    packages = " ".join(sorted({TOOLS[tool] for tool in missing}))
    sys.exit(f"make dist needs {', '.join(missing)}, which would make another release: run "
             f"tools/prerequisites.sh dist (it installs {packages}), then make dist again")
if in_git:
    epoch = int(git("log", "-1", "--format=%ct"))
else:
    try:
        with open(os.path.join(source, STAMP)) as f:
            epoch = int(f.read())
    except FileNotFoundError:
        sys.exit(f"{source} is neither a git checkout nor an unpacked source archive (no {STAMP})")
environment = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch), TZ="UTC", LC_ALL="C")
shutil.rmtree(dist, ignore_errors=True)
os.makedirs(dist)


def site_files():
    """The page's files as the web build lists them: index.html, its assets, the module."""
    with open(os.path.join(build, "wasm", "site-files.txt")) as listing:
        return sorted(line.strip() for line in listing if line.strip())


def page():
    shutil.copyfile(os.path.join(web, "quillmere.html"), os.path.join(dist, "quillmere.html"))


def site_zip():
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # a zip cannot say a time before 1980
    with zipfile.ZipFile(os.path.join(dist, f"quillmere-web-{version}.zip"), "w") as archive:
        for name in site_files():
            entry = zipfile.ZipInfo(name, date_time=stamp)
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(web, name), "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)


def tar_gz(path, files):
    """A .tar.gz of (name, bytes, executable) in name order, its directories made before
    their files, every entry owned by root with the sources' date. Written here rather than
    by tar or npm, whose headers and gzip streams differ from one version to the next."""
    directories = sorted({name[:i] for name, _, _ in files for i, c in enumerate(name) if c == "/"})
    entries = [(d + "/", None, True) for d in directories] + list(files)
    tar = io.BytesIO()
    with tarfile.open(fileobj=tar, mode="w", format=tarfile.PAX_FORMAT) as archive:
        for name, data, executable in sorted(entries, key=lambda e: e[0]):
            entry = tarfile.TarInfo(name.rstrip("/"))
            entry.mtime, entry.uname, entry.gname = epoch, "root", "root"
            entry.mode = 0o755 if executable else 0o644
            if data is None:
                entry.type = tarfile.DIRTYPE
                archive.addfile(entry)
            else:
                entry.size = len(data)
                archive.addfile(entry, io.BytesIO(data))
    with open(path, "wb") as f, gzip.GzipFile("", "wb", 9, f, mtime=0) as packed:
        packed.write(tar.getvalue())


def shipped_readme():
    """The README as the packages ship it, without the pictures they do not hold (CMake
    writes it, for the .deb's documentation)."""
    with open(os.path.join(build, "README.md"), "rb") as f:
        return f.read()


def npm_package():
    """The command under Node with the module beside it: the files npm pack chooses, in an
    archive of our own."""
    staging = os.path.join(build, "npm", "quillmere")
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    os.makedirs(os.path.join(staging, "grading"))
    grading = sorted(os.path.join("grading", name) for name in os.listdir(os.path.join(source, "web", "grading")))
    scripts = [(name, os.path.join(source, "web")) for name in ["cli.mjs", "wasi.js", "check.mjs", "tree.js",
                                                                "texts.js", *grading]]
    for name, origin in scripts + [("quillmere.wasm", web), ("LICENSE", source)]:
        shutil.copyfile(os.path.join(origin, name), os.path.join(staging, name))
    with open(os.path.join(staging, "README.md"), "wb") as f:
        f.write(shipped_readme())
    os.chmod(os.path.join(staging, "cli.mjs"), 0o755)
    os.chmod(os.path.join(staging, "check.mjs"), 0o755)
    with open(os.path.join(here, "package.json")) as f:
        manifest = json.load(f)
    manifest["version"] = version
    with open(os.path.join(staging, "package.json"), "w") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")
    packed = os.path.join(build, "npm", "packed")
    shutil.rmtree(packed, ignore_errors=True)
    os.makedirs(packed)
    subprocess.run(["npm", "pack", "--silent", "--pack-destination", packed], cwd=staging,
                   env=dict(environment, npm_config_cache=os.path.join(build, "npm", "cache")),
                   check=True, stdout=subprocess.DEVNULL)
    with tarfile.open(os.path.join(packed, f"quillmere-{version}.tgz")) as archive:
        files = [(m.name, archive.extractfile(m).read(), bool(m.mode & 0o100))
                 for m in archive.getmembers() if m.isfile()]
    tar_gz(os.path.join(dist, f"quillmere-{version}.tgz"), files)


def debian_package():
    packages = os.path.join(build, "deb")
    shutil.rmtree(packages, ignore_errors=True)
    subprocess.run(["cpack", "-G", "DEB", "-B", packages], cwd=build, env=environment, check=True,
                   stdout=subprocess.DEVNULL)
    architecture = subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True,
                                  text=True).stdout.strip()
    name = f"quillmere_{version}_{architecture}.deb"
    shutil.copyfile(os.path.join(packages, name), os.path.join(dist, name))


def source_files():
    """(path, bytes, executable) of every source file: the commit's, from git, and the date
    beside them; or, unpacked from the archive with no git, the files here, less what
    building puts here (as .gitignore says: build*/ and Python's caches)."""
    if in_git:
        with tarfile.open(fileobj=io.BytesIO(git("archive", "--format=tar", "HEAD"))) as archive:
            files = [(m.name, archive.extractfile(m).read(), bool(m.mode & 0o100))
                     for m in archive.getmembers() if m.isfile()]
        return files + [(STAMP, f"{epoch}\n".encode(), False)]
    files = []
    for folder, subfolders, names in os.walk(source):
        relative = os.path.relpath(folder, source)
        subfolders[:] = [d for d in subfolders if d != "__pycache__" and
                         not (relative == "." and (d.startswith("build") or d == ".git"))]
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            files.append((os.path.normpath(os.path.join(relative, name)), data, bool(os.stat(path).st_mode & 0o100)))
    return files


def source_archive():
    prefix = f"quillmere-{version}/"
    files = [(prefix + name, data, executable) for name, data, executable in source_files()]
    tar_gz(os.path.join(dist, f"quillmere-{version}.tar.gz"), files)


def checksums():
    lines = []
    for name in sorted(os.listdir(dist)):
        with open(os.path.join(dist, name), "rb") as f:
            lines.append(f"{hashlib.sha256(f.read()).hexdigest()}  {name}\n")
    with open(os.path.join(dist, "SHA256SUMS"), "w") as f:
        f.writelines(lines)


for step in (page, site_zip, npm_package, debian_package, source_archive, checksums):
    step()
for name in sorted(os.listdir(dist)):
    print(f"{os.path.getsize(os.path.join(dist, name)):>10}  {os.path.join(dist, name)}")
