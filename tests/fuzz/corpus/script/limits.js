var kept = [];
function grow(n) { for (var i = 0; i < n; ++i) kept.push(new Array(1000).join('ab')); }
grow(100);
try { new ArrayBuffer(2 ** 31); } catch (e) { kept = e.message; }
(function () { var a = []; for (;;) a.push(new ArrayBuffer(1 << 20)); })();
