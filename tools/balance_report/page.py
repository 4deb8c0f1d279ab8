"""The report as one HTML page that needs nothing else: styles inline, pictures as data URIs."""

import base64
import html
from dataclasses import dataclass
from typing import Optional

import summary


@dataclass
class Section:
    key: str  # the figure's id in the page
    title: str
    caption: str
    png: Optional[bytes] = None
    missing: str = ""  # why there is no picture, shown in its place


STYLE = """
body { font: 15px/1.45 sans-serif; margin: 2em auto; max-width: 1100px; color: #222; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
.plan { color: #555; margin-top: 0; }
table.headline { border-collapse: collapse; margin: 1em 0 2em; }
table.headline th, table.headline td {
  border: 1px solid #ccc; padding: 0.35em 0.8em; text-align: left;
}
table.headline th { background: #f3f3f3; font-weight: normal; }
table.headline thead th { font-weight: bold; }
.says { background: #f4f7fb; border-left: 4px solid #24508f; padding: 0.6em 1em; margin: 1em 0; }
.says p { margin: 0.35em 0; }
.says h2 { font-size: 1.15em; margin: 0 0 0.3em; }
figure { margin: 0 0 2.5em; }
figure img { max-width: 100%; height: auto; display: block; }
figcaption { color: #444; margin-top: 0.4em; }
p.missing { background: #fff6df; border-left: 4px solid #e0a030; padding: 0.5em 0.8em; }
"""


def _seconds(value: Optional[float]) -> str:
    return "" if value is None else f"{value:.0f} s median"


def headline_rows(h: summary.Headline) -> list:
    over = (f"level {h.first_level_over} ({_seconds(h.first_level_over_median)})"
            if h.first_level_over is not None else
            f"none (no level's median passes {summary.CASUAL_SECONDS[1]:.0f} s)")
    long = (f"level {h.first_level_long} ({_seconds(h.first_level_long_median)})"
            if h.first_level_long is not None else
            f"none (no level's median passes {summary.LONG_SECONDS:.0f} s)")
    ramp = f"{h.ramp:.1f} s a level" if h.ramp is not None else "\u2013"
    longest = (f"level {h.longest_level} ({_seconds(h.longest_median)})"
               if h.longest_level is not None else "none")
    share = f" ({100.0 * h.wins / h.tries:.0f}%)" if h.tries else ""
    smashed = f" ({100.0 * h.smashed / h.tries:.0f}%)" if h.tries else ""
    return [
        ("Tries", str(h.tries)),
        ("Wins", f"{h.wins}{share}"),
        (f"First level whose median try exceeds {summary.LONG_SECONDS:.0f} s", long),
        (f"First level whose median try exceeds {summary.CASUAL_SECONDS[1]:.0f} s", over),
        ("Growth of the median try after it", ramp),
        ("Longest level", longest),
        ("Tries smashed", f"{h.smashed}{smashed}"),
        ("Skins claimed", str(h.skins_claimed)),
        ("Speed-ups bought", str(h.speed_ups)),
        ("Tries the pilot gave up", str(h.give_ups)),
    ]


def render(title: str, plan: str, headlines: dict, sections: list, csv_name: str,
           says: list = (), table_after: int = 0) -> str:
    """headlines: column name -> Headline, side by side; says: the paragraphs of what the curve
    says, shown first; the table goes before section table_after."""
    parts = [
        "<!DOCTYPE html>",
        '<html lang="en"><head><meta charset="utf-8">',
        f"<title>{html.escape(title)}</title>",
        f"<style>{STYLE}</style></head><body>",
        f"<h1>{html.escape(title)}</h1>",
        f'<p class="plan">{html.escape(plan)} Raw tries: <a href="{html.escape(csv_name)}">'
        f"{html.escape(csv_name)}</a>.</p>",
    ]
    if says:
        parts.append('<div class="says" id="says"><h2>What the curve says</h2>')
        parts += [f"<p>{html.escape(p)}</p>" for p in says]
        parts.append("</div>")
    table = ['<table class="headline" id="headline">']
    columns = list(headlines)
    if len(columns) > 1:
        table.append("<thead><tr><th></th>" +
                     "".join(f"<th>{html.escape(c)}</th>" for c in columns) + "</tr></thead>")
    rows = [headline_rows(headlines[c]) for c in columns]
    for i, (name, _) in enumerate(rows[0] if rows else []):
        cells = "".join(f"<td>{html.escape(r[i][1])}</td>" for r in rows)
        table.append(f"<tr><th>{html.escape(name)}</th>{cells}</tr>")
    table.append("</table>")
    # The first picture answers the first question; the table comes under it.
    for i, s in enumerate(sections):
        if i == table_after:
            parts += table
        parts.append(f'<figure id="{s.key}"><h2>{html.escape(s.title)}</h2>')
        if s.png:
            data = base64.b64encode(s.png).decode("ascii")
            parts.append(f'<img alt="{html.escape(s.title)}" src="data:image/png;base64,{data}">')
            parts.append(f"<figcaption>{html.escape(s.caption)}</figcaption>")
        else:
            parts.append(f'<p class="missing">{html.escape(s.missing)}</p>')
        parts.append("</figure>")
    if len(sections) <= table_after:
        parts += table
    parts.append("</body></html>")
    return "\n".join(parts) + "\n"
