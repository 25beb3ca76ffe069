#!/usr/bin/env python3
"""Compile-checks the macOS backend's Objective-C++ files on Linux.

There is no Apple SDK here, so clang reads GNUstep's AppKit/Foundation headers, WebKit's own
public headers cut down to what the backend uses, our declarations-only Network/Security/
CoreServices/dispatch headers (include/, see its README.md), a small compatibility header for
AppKit names newer than GNUstep's, and the manifest of the AppKit and Foundation members the
backend uses, declared as Apple's documentation does, in place of GNUstep's. The checks:

  appkit        clang -fobjc-runtime=gnustep-2.0 -fobjc-arc -fsyntax-only, warnings as errors
  macos-target  the same told it targets macOS 10.15, so an unguarded macOS 11+ call fails
  delegates     every method a class implements is declared by the class, its superclasses or a
                protocol it claims (a misspelled optional delegate method compiles silently)
  scheme-tasks  a scheme task is answered only through the scheme task table: the task's answer
                messages are sent only in answer(), which only the table calls, from the main
                queue, and WebKit's stop of a task reaches the table (the table's own rules -
                once, never after a stop - are unit-tested)
  manifest      every message a file sends is declared by the check's own declarations (the
                AppKit and Foundation manifest among them), not by GNUstep's alone
  webkit-copies each given copy of a WebKit header says where it comes from (WebKit's repository,
                a path, a commit), keeps WebKit's licence, holds no declaration of ours (our
                availability marker) and no unreleased version (WK_MAC_TBA), and its declaration
                lines match the checksum recorded for them (include/WebKit/checksums.txt)

  macos_syntax.py prepare FOLDER            makes the include folder clang needs (configure time)
  macos_syntax.py checksums FILE...         prints the checksum lines of WebKit copies
  macos_syntax.py check --mode M ... FILE...
  macos_syntax.py check ... --replace OLD NEW --expect TEXT FILE
      checks a copy of FILE with OLD replaced by NEW once, and succeeds only when the check fails
      with TEXT in its output: the demonstration that the check catches that fault.
"""

import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from broken_copy import broken_copy  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
GNUSTEP_HEADERS = "/usr/include/GNUstep"

WARNINGS = [
    "-Wall",
    "-Wextra",
    "-Werror",
    # Named so that a change to the defaults cannot drop them: a parameter or return type that
    # differs from the declaration (a delegate method with the wrong block type), nil passed as a
    # nonnull argument, a message no visible interface declares, a required protocol method
    # missing.
    "-Werror=mismatched-parameter-types",
    "-Werror=mismatched-return-types",
    "-Werror=nonnull",
    "-Werror=objc-method-access",
    "-Werror=incompatible-pointer-types",
    "-Werror=protocol",
    "-Werror=incomplete-implementation",
    "-Werror=objc-designated-initializers",
    "-Werror=unguarded-availability-new",
    "-Werror=unguarded-availability",
]


def run(command):
    return subprocess.run(command, capture_output=True, text=True)


def gcc_objc_folder():
    include = run(["gcc", "-print-file-name=include"]).stdout.strip()
    folder = os.path.join(include, "objc")
    if not os.path.isfile(os.path.join(folder, "runtime.h")):
        sys.exit("GCC's Objective-C headers are missing (" + folder + "): install libobjc-*-dev")
    return folder


def cxx_system_folders(clang):
    """The C++ library and C headers clang uses for Linux, in order, less clang's own."""
    result = run([clang, "-x", "c++", "-E", "-v", "-", "-o", "/dev/null"])
    lines = result.stderr.splitlines()
    start = lines.index("#include <...> search starts here:") + 1
    end = lines.index("End of search list.")
    resource = run([clang, "-print-resource-dir"]).stdout.strip()
    folders = [line.strip() for line in lines[start:end]]
    return [f for f in folders if not os.path.realpath(f).startswith(os.path.realpath(resource))]


def prepare(folder, clang):
    """GNUstep's headers as packaged expect GCC's objc headers, which clang does not search, and
    a blocks runtime header that GCC's runtime lacks. GCC's runtime.h needs two changes to be read
    under ARC: an inline function that reaches into `id`, and Protocol ** without ownership."""
    shutil.rmtree(folder, ignore_errors=True)
    objc = os.path.join(folder, "objc")
    os.makedirs(objc)
    source = gcc_objc_folder()
    for name in sorted(os.listdir(source)):
        if name != "runtime.h":
            os.symlink(os.path.join(source, name), os.path.join(objc, name))
    with open(os.path.join(source, "runtime.h")) as f:
        runtime = f.read()
    patched = runtime.replace(
        "return object->class_pointer;",
        "return ((struct objc_object *)(__bridge void *)object)->class_pointer;",
    ).replace("Protocol **", "Protocol * __unsafe_unretained *")
    if patched == runtime:
        sys.exit("unexpected GCC objc/runtime.h: nothing to adapt")
    with open(os.path.join(objc, "runtime.h"), "w") as f:
        f.write(patched)
    blocks = "void *_Block_copy(const void *);\nvoid _Block_release(const void *);\n"
    with open(os.path.join(objc, "blocks_runtime.h"), "w") as f:
        f.write('#pragma once\n#ifdef __cplusplus\nextern "C" {\n#endif\n' + blocks +
                "#ifdef __cplusplus\n}\n#endif\n")
    # GNUstep's headers include <Block.h> instead when they see __APPLE__ (the macOS target).
    with open(os.path.join(folder, "Block.h"), "w") as f:
        f.write("#pragma once\n#include <objc/blocks_runtime.h>\n")
    with open(os.path.join(folder, "cxx_system_folders.txt"), "w") as f:
        f.write("\n".join(cxx_system_folders(clang)) + "\n")
    prepare_manifest_overlay(folder)


# ---- the AppKit and Foundation manifest -------------------------------------------------------

# The AppKit and Foundation members the backend uses, declared with the nullability and
# availability of Apple's documentation. GNUstep's headers carry neither, and clang takes a
# class's own declaration of a method before any category's, so at configure time the check
# copies each GNUstep header that declares a manifest member, with that declaration taken out
# (MANIFEST_OVERLAY, searched before GNUstep's own folder): the manifest's is then the one clang
# checks a call against.
MANIFEST = os.path.join(HERE, "include", "appkit_manifest.h")
MANIFEST_OVERLAY = "gnustep_manifest"
COMPAT = os.path.join(HERE, "include", "appkit_compat.h")


def manifest_members(text):
    """{class: selectors} of the manifest's categories."""
    members = {}
    for match in re.finditer(r"@interface\s+(\w+)\s*\(\s*\w*\s*\)(.*?)@end", text, re.S):
        selectors = {selector_of(sig) for sig in method_signatures(match.group(2), "any")}
        selectors |= Declarations.property_selectors(match.group(2))
        members.setdefault(match.group(1), set()).update(selectors)
    return members


def declaration_spans(body):
    """(start, end, selectors) of each method and property declaration in an interface body."""
    spans = []
    for match in METHOD.finditer(body):
        end = body.find(";", match.start())
        if end < 0:
            continue
        spans.append((match.start(), end + 1, {selector_of(body[match.start():end])}))
    for match in re.finditer(r"@property\s*(\([^)]*\))?[^;]*;", body):
        spans.append((match.start(), match.end(), Declarations.property_selectors(match.group(0))))
    return spans


def without_manifest_members(text, members):
    """The header with every declaration of a manifest member taken out of the interfaces (and
    categories) of the member's class; the text itself when there is none."""
    pieces = []
    last = 0
    for match in re.finditer(r"@interface\s+(\w+)\b(.*?)@end", text, re.S):
        selectors = members.get(match.group(1))
        if not selectors:
            continue
        body_start = match.start(2)
        body = match.group(2)
        for start, end, declared in sorted(declaration_spans(body)):
            if declared & selectors:
                pieces.append(text[last:body_start + start])
                pieces.append("/* declared by the manifest */")
                last = body_start + end
    if not pieces:
        return text
    pieces.append(text[last:])
    return "".join(pieces)


def prepare_manifest_overlay(folder):
    # The compatibility header's categories too: where GNUstep has a name after all, its bare
    # declaration would otherwise win over the annotated one.
    members = {}
    for path in (MANIFEST, COMPAT):
        with open(path) as f:
            for name, selectors in manifest_members(f.read()).items():
                members.setdefault(name, set()).update(selectors)
    overlay = os.path.join(folder, MANIFEST_OVERLAY)
    taken = set()
    for framework in ("Foundation", "AppKit"):
        source = os.path.join(GNUSTEP_HEADERS, framework)
        for name in sorted(os.listdir(source)):
            if not name.endswith(".h"):
                continue
            with open(os.path.join(source, name), errors="replace") as f:
                text = f.read()
            patched = without_manifest_members(text, members)
            if patched is text:
                continue
            os.makedirs(os.path.join(overlay, framework), exist_ok=True)
            with open(os.path.join(overlay, framework, name), "w") as f:
                f.write(patched)
            taken.add(name)
    if not taken:
        sys.exit("no GNUstep header declares a member of the manifest: unexpected GNUstep")


def compile_flags(args, mode):
    folder = args.include_folder
    flags = ["-std=c++20", "-x", "objective-c++", "-fblocks", "-fobjc-arc", "-fsyntax-only"]
    if mode == "macos-target":
        with open(os.path.join(folder, "cxx_system_folders.txt")) as f:
            system = [line.strip() for line in f if line.strip()]
        # On Apple targets clang predefines __nonnull and friends as nullability keywords, which
        # collide with glibc's __nonnull(params) attribute macro.
        flags += ["-target", "x86_64-apple-macos10.15", "-fobjc-runtime=macosx-10.15",
                  "-U__nonnull", "-U__nullable", "-U__null_unspecified", "-D_GNU_SOURCE",
                  "-nostdinc++"]
        for path in system:
            flags += ["-isystem", path]
    else:
        flags += ["-fobjc-runtime=gnustep-2.0"]
    # The declarations in include/ stand in for the SDK's headers, which are system headers: what
    # they declare is checked where the backend uses it, but not the headers themselves (WebKit's
    # WKDownloadDelegate names the macOS 11.3 WKDownload in an unannotated protocol, as the SDK's
    # copy does).
    flags += ["-I", args.source_root, "-I", args.generated,
              "-isystem", os.path.join(HERE, "include"), "-isystem", folder,
              "-isystem", os.path.join(folder, MANIFEST_OVERLAY), "-isystem", GNUSTEP_HEADERS,
              "-include", os.path.join(HERE, "include", "appkit_compat.h")]
    return flags + WARNINGS


# ---- delegates -------------------------------------------------------------------------------

def strip_balanced(text, opener):
    """Removes every `opener(...)` group (balanced parentheses), opener included."""
    out = []
    i = 0
    while i < len(text):
        if text.startswith(opener, i):
            depth = 0
            j = i + len(opener) - 1
            while j < len(text):
                if text[j] == "(":
                    depth += 1
                elif text[j] == ")":
                    depth -= 1
                    if depth == 0:
                        break
                j += 1
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def selector_of(signature):
    """`- (void)webView:(WKWebView *)v didCommitNavigation:(WKNavigation *)n` -> the selector."""
    text = strip_balanced(signature, "__attribute__(")
    text = strip_balanced(text, "(")
    text = text.split(",")[0]  # variadic tail
    parts = re.findall(r"([A-Za-z_]\w*)\s*:", text)
    if parts:
        return "".join(p + ":" for p in parts)
    words = re.findall(r"[A-Za-z_]\w*", text)
    return words[0] if words else None


# Macros are spelled with an underscore (`NS_SWIFT_UI_ACTOR`); a property named `URL` is not one.
TRAILING_MACRO_CALL = re.compile(r"\b[A-Z][A-Z0-9]*_[A-Z0-9_]*\s*\((?:[^()]|\([^()]*\))*\)\s*$")
TRAILING_MACRO = re.compile(r"\b[A-Z][A-Z0-9]*_[A-Z0-9_]*\s*$")


def without_trailing_annotations(declarator):
    """A property's type and name without what follows the name: attributes, availability macros
    (`WK_API_AVAILABLE(macos(11.0), ios(14.0))`, `NS_SWIFT_NAME(x)`) and bare markers."""
    text = strip_balanced(declarator, "__attribute__(").strip()
    while True:
        stripped = TRAILING_MACRO_CALL.sub("", text).strip()
        stripped = TRAILING_MACRO.sub("", stripped).strip()
        if stripped == text:
            return text
        text = stripped


# appkit_compat.h states delegate methods newer than GNUstep's protocols as `P_SdkAdditions`.
SDK_ADDITIONS = "_SdkAdditions"

METHOD = re.compile(r"^\s*[-+]\s*\(", re.M)


def method_signatures(body, terminator):
    """Method declarations (terminator ';') or definitions ('{') in a block of text."""
    result = []
    for match in METHOD.finditer(body):
        start = match.start()
        depth = 0
        i = start
        while i < len(body):
            c = body[i]
            if c == "(":
                depth += 1
            elif c == ")":
                depth -= 1
            elif depth == 0 and c in ";{":
                break
            i += 1
        if i < len(body) and (body[i] == terminator or terminator == "any"):
            result.append(body[start:i])
    return result


class Declarations:
    def __init__(self, text):
        self.protocols = {}  # name -> (inherited protocols, selectors)
        self.interfaces = {}  # class -> (superclass or None, protocols, selectors)
        # (?!\w) keeps a forward declaration (`@protocol WKURLSchemeTask;`) from matching with
        # its name cut short, which would swallow the next protocol up to its @end.
        for match in re.finditer(r"@protocol\s+(\w+)(?!\w)\s*(<([^>]*)>)?(?!\s*[;,])(.*?)@end",
                                 text, re.S):
            name, inherited, body = match.group(1), match.group(3), match.group(4)
            bases = [b.strip() for b in (inherited or "").split(",") if b.strip()]
            selectors = {selector_of(s) for s in method_signatures(body, "any")}
            selectors |= self.property_selectors(body)
            name = name.removesuffix(SDK_ADDITIONS)
            old = self.protocols.get(name, ([], set()))
            self.protocols[name] = (old[0] + bases, old[1] | selectors)
        pattern = (r"@interface\s+(\w+)\s*(?::\s*(\w+))?\s*(\(\s*\w*\s*\))?\s*(<([^>]*)>)?"
                   r"(.*?)@end")
        for match in re.finditer(pattern, text, re.S):
            name, superclass, protocols, body = (match.group(1), match.group(2), match.group(5),
                                                 match.group(6))
            # Instance variable block.
            body = re.sub(r"^\s*\{.*?\}", "", body, count=1, flags=re.S)
            selectors = {selector_of(s) for s in method_signatures(body, "any")}
            selectors |= self.property_selectors(body)
            names = [p.strip() for p in (protocols or "").split(",") if p.strip()]
            old = self.interfaces.get(name, (None, [], set()))
            self.interfaces[name] = (old[0] or superclass, old[1] + names, old[2] | selectors)

    @staticmethod
    def property_selectors(body):
        selectors = set()
        for match in re.finditer(r"@property\s*(\(([^)]*)\))?([^;]*);", body):
            attributes = match.group(2) or ""
            name = re.findall(r"(\w+)\s*$", without_trailing_annotations(match.group(3)))
            if not name:
                continue
            getter = re.search(r"getter\s*=\s*(\w+)", attributes)
            setter = re.search(r"setter\s*=\s*(\w+:)", attributes)
            selectors.add(getter.group(1) if getter else name[0])
            selectors.add(setter.group(1) if setter else
                          "set" + name[0][0].upper() + name[0][1:] + ":")
        return selectors

    def protocol_selectors(self, name, seen):
        if name in seen or name not in self.protocols:
            return set()
        seen.add(name)
        bases, selectors = self.protocols[name]
        result = set(selectors)
        for base in bases:
            result |= self.protocol_selectors(base, seen)
        return result

    def known_selectors(self, class_name):
        """Declared for the class: its interfaces and extensions, its protocols, its superclasses
        and theirs."""
        result = set()
        seen = set()
        current = class_name
        while current and current in self.interfaces and current not in seen:
            seen.add(current)
            superclass, protocols, selectors = self.interfaces[current]
            result |= selectors
            for protocol in protocols:
                result |= self.protocol_selectors(protocol, set())
            current = superclass
        return result

    def claimed_protocols(self, class_name):
        return self.interfaces.get(class_name, (None, [], set()))[1]


def check_delegates(args, path):
    flags = compile_flags(args, "appkit")
    flags = [f for f in flags if f != "-fsyntax-only"]
    result = run([args.clang, "-E", "-P"] + flags + [path])
    if result.returncode != 0:
        return result.returncode, result.stderr
    text = result.stdout
    declarations = Declarations(text)
    with open(path) as f:
        source = f.read()
    problems = []
    for match in re.finditer(r"@implementation\s+(\w+)(.*?)@end", source, re.S):
        class_name, body = match.group(1), match.group(2)
        known = declarations.known_selectors(class_name)
        for signature in method_signatures(body, "{"):
            selector = selector_of(signature)
            if selector not in known:
                line = source[:match.start(2)].count("\n") + body[:body.find(signature)].count(
                    "\n") + 1
                claimed = ", ".join(declarations.claimed_protocols(class_name)) or "none"
                problems.append(
                    f"{path}:{line}: error: '{selector}' is implemented by {class_name} but "
                    f"declared by neither the class nor a protocol it claims ({claimed})")
    return (1 if problems else 0), "\n".join(problems)


# ---- scheme-tasks ----------------------------------------------------------------------------

TASK_ANSWERS = re.compile(r"\[\s*[\w.]+\s+(didReceiveResponse|didReceiveData|didFinish|didFailWithError)"
                          r"\b")
TABLE_CONSTRUCTION = re.compile(r"make_unique<\s*(?:TaskTable|[\w:]*SchemeTaskTable<[^>]*>)\s*>\s*\(")


def balanced_end(text, start, opener, closer):
    """The index just past the bracket that closes the one at `start`."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == opener:
            depth += 1
        elif text[i] == closer:
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


STOP_HANDLER = re.compile(r"-\s*\(void\)\s*webView:\s*\(WKWebView\s*\*\s*\)\s*\w+\s+"
                          r"stopURLSchemeTask:\s*\(\s*id\s*<\s*WKURLSchemeTask\s*>\s*\)\s*(\w+)\s*\{")


def stop_handler_problems(path, source, line_of):
    """WebKit's stop must reach the table, or the table answers a task WebKit has stopped: the
    handler must tell the table (`->stop(` or `.stop(`) the identity of the task it was given.
    The table's own tests see its rules only once it is told."""
    if "startURLSchemeTask:" not in source:
        return []
    handler = STOP_HANDLER.search(source)
    if not handler:
        return [f"{path}: error: starts scheme tasks but implements no "
                f"webView:stopURLSchemeTask:, so a stopped task would still be answered"]
    body = source[handler.end():balanced_end(source, handler.end() - 1, "{", "}")]
    task = re.escape(handler.group(1))
    tells_table = re.search(r"(->|\.)\s*stop\s*\(\s*\(\s*__bridge\s+const\s+void\s*\*\s*\)\s*"
                            + task + r"\s*\)", body)
    if tells_table:
        return []
    return [f"{path}:{line_of(handler.start())}: error: webView:stopURLSchemeTask: does not tell "
            f"the scheme task table that the task stopped (no stop((__bridge const void*)"
            f"{handler.group(1)}))"]


def check_scheme_tasks(path):
    with open(path) as f:
        source = f.read()
    if "WKURLSchemeTask" not in source:
        return 0, ""
    line_of = lambda index: source.count("\n", 0, index) + 1
    problems = []
    definition = re.search(r"\bvoid\s+answer\s*\(\s*id\s*<\s*WKURLSchemeTask\s*>", source)
    body = (0, 0)
    if definition:
        open_brace = source.index("{", definition.end())
        body = (definition.start(), balanced_end(source, open_brace, "{", "}"))
    for send in TASK_ANSWERS.finditer(source):
        if not body[0] <= send.start() < body[1]:
            problems.append(f"{path}:{line_of(send.start())}: error: sends {send.group(1)} to a "
                            f"scheme task outside answer(): only the scheme task table may answer")
    tables = []
    for construction in TABLE_CONSTRUCTION.finditer(source):
        end = balanced_end(source, construction.end() - 1, "(", ")")
        tables.append((construction.start(), end))
        arguments = source[construction.end():end]
        if "dispatch_get_main_queue()" not in arguments or "dispatch_get_global_queue" in arguments:
            problems.append(f"{path}:{line_of(construction.start())}: error: the scheme task "
                            f"table's answers are not posted to the main queue")
    if not tables:
        problems.append(f"{path}: error: scheme tasks are answered without a scheme task table")
    problems += stop_handler_problems(path, source, line_of)
    for call in re.finditer(r"\banswer\s*\(", source):
        inside = body[0] <= call.start() < body[1] or any(a <= call.start() < b for a, b in tables)
        if not inside:
            problems.append(f"{path}:{line_of(call.start())}: error: answer() called outside the "
                            f"scheme task table")
    return (1 if problems else 0), "\n".join(problems)


# ---- manifest --------------------------------------------------------------------------------

# What every object answers (NSObject's own), which the manifest need not repeat.
NSOBJECT_ROOT = {"alloc", "init", "class", "isKindOfClass:"}
# Members of GNUstep's protocols that the backend reads from an object AppKit hands it
# (NSDraggingInfo); a protocol cannot be declared again, and these take no argument.
GNUSTEP_PROTOCOL_MEMBERS = {"draggingLocation", "draggingPasteboard"}

SENT_SELECTOR = re.compile(r"ObjCMessageExpr .*selector=(\S+)")


def declared_by_the_check(path, source_root):
    """The selectors declared by the check's own declarations (include/: the manifest, the
    compatibility header, WebKit's copies, the SDK stand-ins) and by the backend itself."""
    files = [os.path.join(folder, name) for folder, _, names in os.walk(os.path.join(HERE, "include"))
             for name in names if name.endswith(".h")]
    backend = os.path.join(source_root, "platform", "macos")
    files += [os.path.join(backend, name) for name in os.listdir(backend) if name.endswith(".h")]
    files.append(path)
    known = set()
    for file in files:
        with open(file, errors="replace") as f:
            declarations = Declarations(f.read())
        for _, _, selectors in declarations.interfaces.values():
            known |= selectors
        for _, selectors in declarations.protocols.values():
            known |= selectors
    return known


def check_manifest(args, path):
    """Every message the file sends is one the check declares with Apple's nullability and
    availability: an AppKit or Foundation member missing from the manifest would be checked
    against GNUstep's bare declaration. By selector, not by class: a selector the manifest
    declares for one class counts for all."""
    flags = [f for f in compile_flags(args, "appkit") if f != "-fsyntax-only"]
    result = run([args.clang, "-fsyntax-only", "-Xclang", "-ast-dump"] + flags + [path])
    if result.returncode != 0:
        return result.returncode, result.stderr
    sent = set(SENT_SELECTOR.findall(result.stdout))
    missing = sorted(sent - declared_by_the_check(path, args.source_root) - NSOBJECT_ROOT -
                     GNUSTEP_PROTOCOL_MEMBERS)
    problems = [f"{path}: error: '{selector}' is sent but declared by no declaration of the "
                f"check: add it to include/appkit_manifest.h as Apple's documentation declares "
                f"it (nullability, availability)" for selector in missing]
    return (1 if problems else 0), "\n".join(problems)


# ---- webkit-copies ---------------------------------------------------------------------------

WEBKIT_ORIGIN = re.compile(r"// Origin: WebKit's repository \(WebKit/WebKit\), "
                           r"Source/WebKit/\S+\.h,\n// commit ([0-9a-f]{40})\.")
WEBKIT_LICENCE = [
    "Apple Inc. All rights reserved.",
    "Redistribution and use in source and binary forms, with or without",
    "THIS SOFTWARE IS PROVIDED BY APPLE INC. AND ITS CONTRIBUTORS ``AS IS''",
]
NOT_WEBKITS = ["TALLYHOP_", "WK_MAC_TBA", "WK_IOS_TBA"]


# The recorded checksums of the copies' declaration lines (see declaration_lines), one line per
# copy: file name, the WebKit commit its origin names, SHA-256. `macos_syntax.py checksums FILE...`
# prints these lines for the given copies.
WEBKIT_CHECKSUMS = os.path.join(HERE, "include", "WebKit", "checksums.txt")


def origin_commit(text):
    match = WEBKIT_ORIGIN.search(text)
    return match.group(1) if match else None


def declaration_lines(text):
    """The lines taken from WebKit's header: everything after WebKit's licence comment, blank
    lines left out and trailing white space cut, so that only a change of the text counts."""
    end = text.find("*/")
    body = text[end + 2:] if end >= 0 else text
    return [line.rstrip() for line in body.splitlines() if line.strip()]


def declaration_checksum(text):
    return hashlib.sha256("\n".join(declaration_lines(text)).encode()).hexdigest()


def recorded_checksums():
    recorded = {}
    with open(WEBKIT_CHECKSUMS) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                name, commit, checksum = line.split()
                recorded[name] = (commit, checksum)
    return recorded


def checksum_problems(name, text):
    recorded = recorded_checksums().get(name)
    if recorded is None:
        return [f"has no recorded checksum in {os.path.relpath(WEBKIT_CHECKSUMS, HERE)}"]
    commit, checksum = recorded
    problems = []
    if origin_commit(text) != commit:
        problems.append(f"names commit {origin_commit(text)}, but its checksum was recorded "
                        f"from commit {commit}")
    if declaration_checksum(text) != checksum:
        problems.append("its declaration lines differ from those recorded from WebKit's "
                        "header: an edit to a copy must be a line of WebKit's own, and its "
                        "checksum recorded again")
    return problems


def check_webkit_copy(path):
    with open(path) as f:
        text = f.read()
    name = os.path.basename(path)
    problems = []
    if not text.startswith(f"// WebKit's public {name},"):
        problems.append("does not open by naming the WebKit header it is a copy of")
    if not WEBKIT_ORIGIN.search(text):
        problems.append("names no origin (WebKit's repository, the header's path, a commit)")
    problems += [f"lacks WebKit's licence line '{line}'" for line in WEBKIT_LICENCE
                 if line not in text]
    # Our note at the top may name them; the declarations may not.
    code = "\n".join(line for line in text.splitlines() if not line.startswith("//"))
    problems += [f"holds '{word}', which no released WebKit header has" for word in NOT_WEBKITS
                 if word in code]
    problems += checksum_problems(name, text)
    return (1 if problems else 0), "\n".join(f"{path}: error: {p}" for p in problems)


# ---- driver ----------------------------------------------------------------------------------

def check_file(args, path):
    if args.mode == "delegates":
        return check_delegates(args, path)
    if args.mode == "webkit-copies":
        return check_webkit_copy(path)
    if args.mode == "scheme-tasks":
        return check_scheme_tasks(path)
    if args.mode == "manifest":
        return check_manifest(args, path)
    result = run([args.clang] + compile_flags(args, args.mode) + [path])
    return result.returncode, result.stdout + result.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("prepare")
    p.add_argument("folder")
    p.add_argument("--clang", default="clang++")
    k = sub.add_parser("checksums", help="print the checksum lines of WebKit copies")
    k.add_argument("files", nargs="+")
    c = sub.add_parser("check")
    c.add_argument("--mode", choices=["appkit", "macos-target", "delegates", "scheme-tasks",
                                      "webkit-copies", "manifest"], required=True)
    c.add_argument("--include-folder", required=True)
    c.add_argument("--source-root", required=True)
    c.add_argument("--generated", required=True)
    c.add_argument("--clang", default="clang++")
    c.add_argument("--replace", nargs=2, metavar=("OLD", "NEW"))
    c.add_argument("--expect")
    c.add_argument("files", nargs="+")
    args = parser.parse_args()

    if args.command == "prepare":
        prepare(args.folder, args.clang)
        return 0
    if args.command == "checksums":
        for path in args.files:
            with open(path) as f:
                text = f.read()
            print(f"{os.path.basename(path)} {origin_commit(text)} {declaration_checksum(text)}")
        return 0

    if args.replace:
        if not args.expect or len(args.files) != 1:
            sys.exit("--replace needs --expect and exactly one file")
        with tempfile.TemporaryDirectory() as folder:
            copy = broken_copy(args.files[0], args.replace[0], args.replace[1], folder)
            status, output = check_file(args, copy)
        print(output)
        if status == 0:
            print(f"FAILED: the broken copy passed the {args.mode} check")
            return 1
        if args.expect not in output:
            print(f"FAILED: the {args.mode} check failed, but not with '{args.expect}'")
            return 1
        print(f"ok: the {args.mode} check rejects the broken copy: {args.expect}")
        return 0

    failed = 0
    for path in args.files:
        status, output = check_file(args, path)
        if output.strip():
            print(output)
        print(("ok" if status == 0 else "FAILED") + f": {args.mode} {os.path.basename(path)}")
        failed += status != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
