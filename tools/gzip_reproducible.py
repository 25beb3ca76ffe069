#!/usr/bin/env python3
"""Compresses a file as Debian wants its documentation compressed: gzip at the best level, with
neither a file name nor a time stamp in the header, so that the same input always gives the same
bytes. Runs at build time. Standard library only.

usage: gzip_reproducible.py INPUT OUTPUT.gz
"""
import gzip
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as source:
        data = source.read()
    with open(sys.argv[2], "wb") as target:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=target,
                           mtime=0) as compressed:
            compressed.write(data)


if __name__ == "__main__":
    main()
