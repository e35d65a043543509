// Where two outputs first differ: the line, the column, both lines around
// that column and, when the lines are JSON dumps, the first field that
// differs. node web/node/first-difference.js NATIVE WEB
'use strict';
const fs = require('fs');

const [nativeFile, webFile] = process.argv.slice(2);
const native = fs.readFileSync(nativeFile, 'utf8').split('\n');
const web = fs.readFileSync(webFile, 'utf8').split('\n');

// The path of the first field whose value differs, or null when alike.
function firstField(a, b, path) {
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null)) return path;
  if (a === null || typeof a !== 'object') return a === b ? null : path;
  if (Array.isArray(a)) {
    for (let i = 0; i < Math.max(a.length, b.length); i++) {
      const p = firstField(a[i], b[i], path + '[' + i + ']');
      if (p !== null) return p;
    }
    return null;
  }
  const keys = [...new Set([...Object.keys(a), ...Object.keys(b)])];
  for (const k of keys) {
    const p = firstField(a[k], b[k], path ? path + '.' + k : k);
    if (p !== null) return p;
  }
  return null;
}

function excerpt(line, at) {
  if (line === undefined) return '(no such line: the output ended)';
  const from = Math.max(0, at - 80);
  return (from > 0 ? '...' : '') + line.slice(from, at + 80) + (at + 80 < line.length ? '...' : '');
}

let n = 0;
while (n < native.length && n < web.length && native[n] === web[n]) n++;
if (n === native.length && n === web.length) {
  console.log('  the outputs are alike');
  process.exit(0);
}
const a = native[n];
const b = web[n];
let col = 0;
while (a !== undefined && b !== undefined && col < a.length && col < b.length && a[col] === b[col]) col++;
console.log('  first difference at line ' + (n + 1) + ', column ' + (col + 1));
console.log('  native: ' + excerpt(a, col));
console.log('  web:    ' + excerpt(b, col));
if (a !== undefined && b !== undefined) {
  try {
    const field = firstField(JSON.parse(a), JSON.parse(b), '');
    if (field !== null) console.log('  first field that differs: ' + (field || '(the whole line)'));
  } catch (e) {
    // not a JSON line: the columns say it
  }
}
