#!/usr/bin/env python3
"""Writes the release folder, everything that runs Quillmere without a compiler and the
sources it was built from, each file the same bytes from the same commit wherever and
whenever it is made:

    quillmere.html                 the page in one file, to open from disk
    quillmere-web-VERSION.zip      the page as a site folder, for a course server
    quillmere-VERSION.tgz          the Node command, for npm install -g
    quillmere_VERSION_amd64.deb    the native program, for Debian and Ubuntu
    quillmere-VERSION.tar.gz       the source, from git archive
    SHA256SUMS

    make_dist.py SOURCE_DIR BUILD_DIR VERSION      (make dist runs it, after building)

Every timestamp is the commit's (SOURCE_DATE_EPOCH), every archive lists its files in
order with fixed owners and modes, and nothing records the directories it was made in.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import time
import zipfile

source, build, version = sys.argv[1:4]
web, dist = os.path.join(build, "web"), os.path.join(build, "dist")
here = os.path.dirname(os.path.abspath(__file__))


def git(*args):
    return subprocess.run(["git", "-C", source, *args], check=True, capture_output=True).stdout


epoch = int(git("log", "-1", "--format=%ct"))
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


def npm_package():
    """The command under Node with the module beside it, as npm pack makes it."""
    staging = os.path.join(build, "npm", "quillmere")
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    for name, origin in [("cli.mjs", os.path.join(source, "web")), ("wasi.js", os.path.join(source, "web")),
                         ("quillmere.wasm", web), ("README.md", source), ("LICENSE", source)]:
        shutil.copyfile(os.path.join(origin, name), os.path.join(staging, name))
    os.chmod(os.path.join(staging, "cli.mjs"), 0o755)
    with open(os.path.join(here, "package.json")) as f:
        manifest = json.load(f)
    manifest["version"] = version
    with open(os.path.join(staging, "package.json"), "w") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")
    subprocess.run(["npm", "pack", "--silent", "--pack-destination", os.path.abspath(dist)], cwd=staging,
                   env=dict(environment, npm_config_cache=os.path.join(build, "npm", "cache")),
                   check=True, stdout=subprocess.DEVNULL)


def debian_package():
    packages = os.path.join(build, "deb")
    shutil.rmtree(packages, ignore_errors=True)
    subprocess.run(["cpack", "-G", "DEB", "-B", packages], cwd=build, env=environment, check=True,
                   stdout=subprocess.DEVNULL)
    name = f"quillmere_{version}_amd64.deb"
    shutil.copyfile(os.path.join(packages, name), os.path.join(dist, name))


def source_archive():
    archive = git("archive", "--format=tar", f"--prefix=quillmere-{version}/", "HEAD")
    packed = subprocess.run(["gzip", "-9n"], input=archive, check=True, capture_output=True).stdout
    with open(os.path.join(dist, f"quillmere-{version}.tar.gz"), "wb") as f:
        f.write(packed)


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
