#!/usr/bin/python3
"""Decodes barcode images with independent readers, many images per run.

Reads lines "path<TAB>readers" from stdin, readers being a comma list of zxing, zbar and
dmtx. Writes one JSON object per input line, in input order:
{"path": ..., "zxing": [[format, text], ...], "zbar": [[type, text], ...], "dmtx": [text, ...]}
A reader that finds nothing gives an empty list.
"""
import json
import subprocess
import sys
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor

import zxingcpp
from PIL import Image


def read_zxing(path):
    image = Image.open(path).convert('L')
    result = zxingcpp.read_barcode(image, ean_add_on_symbol=zxingcpp.EanAddOnSymbol.Read)
    if result is None or not result.valid:
        return []
    return [[result.format.name, result.text]]


def read_zbar_one(path):
    # One process per image: zbarimg keeps partial EAN reads from one image to the next.
    proc = subprocess.run(['zbarimg', '-q', '--nodbus', '--xml', '-Sean2.enable=1', '-Sean5.enable=1', path],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
    text = proc.stdout.decode('utf-8', 'replace')
    if '<barcodes' not in text:
        return []
    ns = '{http://zbar.sourceforge.net/2008/barcode}'
    found = []
    for symbol in ET.fromstring(text).iter(ns + 'symbol'):
        data = symbol.find(ns + 'data')
        found.append([symbol.get('type'), data.text if data is not None and data.text else ''])
    return found


def read_zbar(paths):
    with ThreadPoolExecutor(max_workers=8) as pool:
        return dict(zip(paths, pool.map(read_zbar_one, paths)))


def read_dmtx(path):
    proc = subprocess.run(['dmtxread', '-N1', '-m2000', path], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, check=False)
    text = proc.stdout.decode('utf-8', 'replace')
    return [text] if text else []


def main():
    jobs = []
    for line in sys.stdin:
        line = line.rstrip('\n')
        if not line:
            continue
        path, _, readers = line.partition('\t')
        jobs.append((path, set(readers.split(',')) if readers else {'zxing'}))
    zbar = read_zbar([p for p, r in jobs if 'zbar' in r])
    for path, readers in jobs:
        out = {'path': path, 'zxing': [], 'zbar': [], 'dmtx': []}
        if 'zxing' in readers:
            out['zxing'] = read_zxing(path)
        if 'zbar' in readers:
            out['zbar'] = zbar.get(path, [])
        if 'dmtx' in readers:
            out['dmtx'] = read_dmtx(path)
        print(json.dumps(out), flush=True)


if __name__ == '__main__':
    main()
