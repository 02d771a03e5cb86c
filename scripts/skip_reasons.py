#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints every test that did not run, with its reason, from CTest's JUnit file.

A GoogleTest skip gives the message after "Skipped" in its output, a script
test its line "SKIPPED: reason"; a test CTest did not start gives CTest's
reason (disabled, a required file missing).
Usage: scripts/skip_reasons.py RESULTS.xml
"""
import sys
import xml.etree.ElementTree as ElementTree


def gtest_reason(output):
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):
            message = []
            for follow in lines[i + 1:]:
                if follow.startswith("[  SKIPPED ]"):
                    break
                message.append(follow.strip())
            return " ".join(m for m in message if m) or "skipped without a message"
    for line in lines:
        if line.startswith("SKIPPED: "):
            return line[len("SKIPPED: "):].strip()
    return None


def main(path):
    try:
        cases = ElementTree.parse(path).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError) as error:
        print(f"skip_reasons: cannot read {path}: {error}", file=sys.stderr)
        return 1
    skipped = []
    for case in cases:
        if case.get("status") not in ("notrun", "disabled"):
            continue
        output = case.findtext("system-out") or ""
        marker = case.find("skipped")
        if marker is None:
            marker = case.find("disabled")
        reason = gtest_reason(output)
        if reason is None:
            reason = marker.get("message", "") if marker is not None else case.get("status", "")
            if reason == "SKIP_REGULAR_EXPRESSION_MATCHED":
                reason = "skipped (no message)"
        skipped.append((case.get("name"), reason))
    if skipped:
        print(f"\n{len(skipped)} test(s) did not run:")
        for name, reason in skipped:
            print(f"  {name}: {reason}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
